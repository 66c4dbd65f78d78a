#pragma once
// One bar: the logic that turns an item node into gauge values and text, handles the
// end of a date span (alarm, completion command, rollover) and raises Zeno alerts.
// The logic needs no window: everything it asks of the windows goes through KSbarHost.
// The gauge subclasses add the widgets and override SetRange / SetPositionAndText.

#include "KSbarHost.h"
#include "Ztutils_commandparse.h"

#include <QString>

#include <string>

class HNodeT;

class KSbar {
public:
    // item and host are not owned and must outlive the bar. The bar's name is the
    // item's "Name" at this moment.
    KSbar(HNodeT* item, KSbarHost* host, bool docked);
    virtual ~KSbar();
    KSbar(const KSbar&) = delete;
    KSbar& operator=(const KSbar&) = delete;

    // ---- values and gauge text ----
    // Minimum, maximum, position (within the range) and gauge text of the item now:
    // the empty text, "%" (the percentage) or a text shown as it is. Keeps the item's
    // "DateIsActive" and hands an ended date span to HandleSpanEnd.
    virtual void ComputeValues(int& minimum, int& maximum, int& position, QString& text);
    // Sets the gauge's range, then SetPositionAndText(minimum, text). Nothing here.
    virtual void SetRange(int minimum, int maximum, const QString& text);
    // Sets the position; reconfigures the gauge text only when StoreGaugeText reports a
    // change, and returns that report. Nothing here; false.
    virtual bool SetPositionAndText(int position, const QString& text);
    // False when text equals the stored gauge text; otherwise stores it and returns true.
    virtual bool StoreGaugeText(const QString& text);

    // ---- end of a date span ----
    void HandleSpanEnd();
    void RaiseEndAlarm();
    // Moves a span that ended at or before now to the span the rollover mode gives
    // ("DateOnComplete" 1 to 6; other modes leave it alone). Takes a bounded number of
    // steps whatever the dates hold.
    static void RollSpan(int mode, TDateTime now, TDateTime& start, TDateTime& end);

    // ---- Zeno alerts and alert texts ----
    void CheckZeno(int minimum, int maximum, int position);
    void ShowItemAlert(double next, const QString& title, bool endAlarm, bool playSound);
    // The alert text below the heading; empty when no alert is to be shown. May write
    // the item's "ZenoNext".
    QString BuildAlertBody(double next, bool endAlarm);
    void PlayItemSound();

    // ---- fields ----
    HNodeT* Item;             // the item node; not owned
    KSbarHost* Host;          // the windows; not owned
    QString GaugeText;        // the gauge text last given to the gauge
    std::string Name;         // the item's "Name" when the bar was built
    bool Docked;              // the main window was docked when the bar was built

    // ---- on-screen part ----
    // The panel, caption label, gauge bookkeeping (last position, default font size) and
    // the operations on them (Initialize, Update, layout, themes) belong here; they are
    // added with the widgets.

private:
    QString DateGaugeText(int mode, TDateTime start, TDateTime end, TDateTime now);
};
