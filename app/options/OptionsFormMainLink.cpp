/*
 * Supplies the shared null main link and its floating placement.
 */
#include "OptionsFormMainLink.h"

#include "TacAppBarPlacement.h"

TOptionsFormNullMainLink& TOptionsFormNullMainLink::Instance()
{
    // Made on first call and shared by every caller.
    static TOptionsFormNullMainLink link;
    return link;
}

int TOptionsFormNullMainLink::Placement() const
{
    return bpFloat;
}
