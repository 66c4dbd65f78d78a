// The options dialog's bar operations: building the bars from the item tree, updating
// them, their layout, clicks on manual bars and the text for the clipboard.

#include "OptionsFormUnit.h"

#include "FlagScope.h"
#include "ItemFields.h"
#include "KSbar_gauges.h"
#include "KSbar_layout.h"
#include "KSbar_theme.h"
#include "MessageSink.h"
#include "TOptionControls.h"
#include "TacAppBarPlacement.h"
#include "Ztutils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace {

// Takes a shown bar area out of its window for the length of a build: Qt then queues no
// layout or repaint request for each bar that goes or comes (with thousands of bars, each
// such request searches the queue or the bars stacked above it); shown again at the end,
// the area is painted in one pass. Nothing is painted in between: no event is handled
// while the bars are built. An area that is a window of its own stays as it is.
class OutOfWindowWhileBuilding {
public:
    explicit OutOfWindowWhileBuilding(QWidget* area)
        : area_(area && area->isVisible() && !area->isWindow() ? area : nullptr)
    {
        if (area_)
            area_->hide();
    }
    ~OutOfWindowWhileBuilding()
    {
        if (area_)
            area_->show();
    }
    OutOfWindowWhileBuilding(const OutOfWindowWhileBuilding&) = delete;
    OutOfWindowWhileBuilding& operator=(const OutOfWindowWhileBuilding&) = delete;

private:
    QPointer<QWidget> area_;
};

}  // namespace

void TOptionsForm::BuildBars(TFlowPanel* parent, bool docked)
{
    if (BuildingBars)
        return;
    {
        FlagScope building(BuildingBars);
        // The bar area places the new bars once they are all built and sized.
        TPanelPlacementHold hold(parent);
        OutOfWindowWhileBuilding outOfWindow(parent);
        barArea_ = parent;
        BarManager.Clear();
        barItemIds_.clear();
        HNodeT* root = ItemTree.Root();
        for (HNodeT* node = root ? root->GetNextNode(true) : nullptr; node; node = node->GetNextNode(true)) {
            if (node->GetString(ItemKey::TypeStr, "") != NodeKind::Item || !node->GetBool(ItemKey::Enabled, false))
                continue;
            if (KSbar* bar = CreateBarForItem(node, parent, docked)) {
                barItemIds_[bar] = node->Id();
                bar->Initialize();
                BarManager.Add(bar);
            }
        }
        if (LayoutEqualizeWidths)
            BarManager.EqualizeCaptionWidths();
        MainLink->RequestAutofit();
        LayoutBars();
    }
    // Messages wait for the user; they are shown only now, so no event is handled
    // while the bars are half built.
    const QStringList messages = std::exchange(pendingMessages_, {});
    for (const QString& text : messages)
        ShowMessage(text);
    if (std::exchange(spanEndSavePending_, false))
        SaveItemFile(ItemFileName);
}

KSbar* TOptionsForm::CreateBarForItem(HNodeT* item, TFlowPanel* parent, bool docked)
{
    std::string name = item->GetString(ItemKey::VisualThemeName, "Default");
    if (name == "Default")
        name = ComboBox_VisualTheme->currentText().toStdString();
    ConfigEntryV* entry = FindTheme(name);
    if (!entry) {
        ShowBuildMessage(ZtToDisplayText("theme file not found '" + name + "'. so falling back."));
        entry = FindTheme("Smooth");
        if (!entry)
            return nullptr;
    }
    EnsureThemeLoaded(entry);

    KSbarBuildParams params;
    params.parent = parent;
    params.theme = &entry->FieldFile;
    params.forcedFontSize = CheckBoxForceGaugeFontSize->isChecked() ? NumberValue(NumberEditForceGaugeFontSize) : -1;
    params.captionPosition = LayoutCaptionPosition;
    params.spacingHorz = NumberValue(acNumberBarInterSpacingHorz);
    params.spacingVert = NumberValue(acNumberBarInterSpacingVert);
    params.panelMouseDown = PanelMouseDown;
    params.reportThemeFailure = [this](const QString& text) { ShowBuildMessage(text); };

    KSbar* bar = nullptr;
    if (entry->FieldFile.GetValue("Barclass.Type", "") == "Smooth")
        bar = new KSbar_AdvSmoothProgressBar(item, this, docked, params);
    else
        bar = new KSbar_AdvProgressBar(item, this, docked, params);
    bar->SetGaugeMouseHandlers([this](TControl* sender, Qt::MouseButton button, Qt::MouseButtons buttons, int x,
                                      int y) { ProgressBar_MouseDown(sender, button, buttons, x, y); },
                               [this](TControl* sender, Qt::MouseButtons buttons, int x, int y) {
                                   ProgressBar_MouseMove(sender, buttons, x, y);
                               });
    bar->Docked = docked;
    return bar;
}

void TOptionsForm::UpdateBars()
{
    // A tick that arrives while the bars are built finds them half made.
    if (BuildingBars)
        return;
    BarManager.UpdateAll();
}

void TOptionsForm::CopyBarsToClipboard()
{
    if (BuildingBars)
        return;
    QGuiApplication::clipboard()->setText(ZtToDisplayText(BarManager.GetTextLines("\r\n")));
}

void TOptionsForm::ProgressBar_MouseDown(TControl* sender, Qt::MouseButton, Qt::MouseButtons buttons, int x, int)
{
    SetManualBarFromMouse(sender, buttons, x);
}

void TOptionsForm::ProgressBar_MouseMove(TControl* sender, Qt::MouseButtons buttons, int x, int)
{
    SetManualBarFromMouse(sender, buttons, x);
}

void TOptionsForm::SetManualBarFromMouse(TControl* gauge, Qt::MouseButtons buttons, int x)
{
    if (!(buttons & Qt::LeftButton) || !gauge || BuildingBars)
        return;
    const int width = gauge->width();
    if (width <= 0)
        return;  // no fraction of nothing
    const float fraction = float(x) / float(width);
    if (BarManager.SetFromClick(gauge, fraction)) {
        MarkItemsModified();
        MainLink->ScheduleCrashSave();
    }
}

void TOptionsForm::LayoutBars()
{
    if (!MainLink->IsReady())
        return;
    const TFlowPanel* area = barArea_.data();
    if (!area)
        return;
    KSbarLayoutInput in;
    in.areaWidth = area->Width();
    in.marginLeft = NumberValue(NumberEdit_FlowPanelMargin_Left);
    in.marginRight = NumberValue(NumberEdit_FlowPanelMargin_Right);
    in.sizingMode = LayoutSizingMode;
    in.barWidth = LayoutBarWidth;
    in.barsPerRow = LayoutBarsPerRow;
    in.barCount = BarManager.Count();
    in.spacingHorz = NumberValue(acNumberBarInterSpacingHorz);
    const int placement = MainLink->Placement();
    in.sideEdge = placement == bpLeft || placement == bpRight;
    KSbarLayoutResult out;
    if (KSbarComputeLayout(in, out))
        BarManager.SetWidths(out.width, out.panelMode);
}

void TOptionsForm::RelayoutBars()
{
    if (BuildingBars || MainLink->BarsHiddenBySliding())
        return;
    LayoutBars();
}

void TOptionsForm::ShowBuildMessage(const QString& text)
{
    if (BuildingBars)
        pendingMessages_.append(text);
    else
        ShowMessage(text);
}

void TOptionsForm::ShowMessage(const QString& text)
{
    ZtMessageSink().ShowMessage(this, text);
}
