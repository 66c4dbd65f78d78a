#pragma once
// One bar: the logic that turns an item node into gauge values and text, handles the
// end of a date span (alarm, completion command, rollover) and raises Zeno alerts.
// The logic needs no window: everything it asks of the windows goes through KSbarHost.
// The gauge subclasses add the widgets and override SetRange / SetPositionAndText.

#include "KSbarHost.h"
#include "Ztutils_commandparse.h"

#include "TFlowPanel.h"
#include "TLabel.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class HNodeT;
class TFieldFile;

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
    HNodeT* Item;       // the item node; not owned
    KSbarHost* Host;    // the windows; not owned
    QString GaugeText;  // the gauge text last given to the gauge
    std::string Name;   // the item's "Name" when the bar was built
    bool Docked;        // the main window was docked when the bar was built

    // ---- on-screen part (KSbar_screen.cpp, KSbar_themes.cpp) ----
    // A bar's widgets: a panel in the bar area holding the caption label and a gauge.
    // The gauge subclasses (KSbar_gauges.h) create them and free them again; the panel
    // is released with deleteLater, so a bar may be destroyed from one of its own events.
    QPointer<TPanel> Panel;
    QPointer<TLabel> CaptionLabel;
    QPointer<TFlowPanel> BarArea;  // the panel's parent, "FlowPanel" of the themes
    int LastPosition = -2;         // the position of the last update
    int DefaultFontSize = -1;      // the gauge font's size before the theme
    // The gauge's height as the bar was given it: the height the bar was created with,
    // or the last "Height" of its theme. The caption and the panel follow it after the
    // theme; whatever else the theme changed (a caption font that resized the caption
    // label and so the gauge in the panel) does not change it.
    int GaugeHeight = 0;
    int CaptionPosition = 0;  // where the caption sits, fixed when the bar is built
    // Failure texts of the theme; the builder shows them once the build is over.
    std::function<void(const QString&)> ReportThemeFailure;

    // Frees the widgets (the subclasses free their gauge first).
    virtual void DestroyControls();
    virtual TControl* GetGaugeControl();
    virtual void SetGaugeMouseHandlers(TMouseDownHandler mouseDown, TMouseMoveHandler mouseMove);
    // The item's "ManualCur".
    virtual int GetManualValue();
    // A manual item's "ManualCur" from a fraction of its range; false for other kinds
    // and for a fraction that is no finite number.
    virtual bool SetFromClickFraction(float fraction);
    // First computation: range, position and text of the fresh gauge.
    virtual void Initialize();
    // One bar-timer tick: position and text; Zeno test when either changed.
    virtual void Update();
    // Creates the panel (in the bar area, with the spacing as outer margins) and the
    // caption label placed by CaptionPosition; both start height pixels high.
    virtual void CreatePanelAndCaption(TFlowPanel* parent, int height, int spacingHorz, int spacingVert,
                                       const TMouseDownHandler& panelMouseDown);
    virtual int GetPanelTop();
    virtual int GetPanelHeight();
    virtual void SetWidths(int width, bool panelMode);
    virtual void SetGaugeWidth(int width);
    // size -1 means DefaultFontSize; a font is left alone while that is -1 too.
    virtual void SetFontSize(TFont* font, int size);
    virtual void SetGaugeFontSize(int size);
    // Panel height from the gauge height (plus the caption above or below it).
    void SetPanelHeight(int gaugeHeight);
    int GetCaptionWidth();
    void SetCaptionWidth(int width);

    // Applies every entry of the theme, in key order, to the gauge.
    void ApplyTheme(TControl* gauge, const TFieldFile* theme);
    void ApplyThemeEntry(QObject* object, const std::string& path, const std::string& value, const std::string& type);

    // name + ": " + the value text: the gauge text, or the rounded percentage of the
    // last update for "%".
    std::string GetTextLine() const;
    std::string GetValueText() const;

    // Values of the last computation, for the value text.
    int ValueMinimum = 0;
    int ValueMaximum = 100;
    int ValuePosition = 0;

private:
    QString DateGaugeText(int mode, TDateTime start, TDateTime end, TDateTime now);
};
