// The settings file's two sections, and saving and loading them for the main window.

#include "SettingsFile.h"

#include "AppBarShell.h"
#include "Ztutils_commandparse.h"

#include <QWidget>
#include <QWindow>

#include <charconv>
#include <climits>

const char kMainFormSettingsSection[] = "MainForm.rsPropSaver";
const char kOptionsFormSettingsSection[] = "OptionsForm.rsPropSaver";

namespace {

const char kRecentFilesEntry[] = "MRUFiles.pFFiles";
const char kFormPlacementEntry[] = "FormPlacement";

struct MainField {
    const char* name;
    int TMainFormSettings::*member;
};

// This one table drives both writing and reading the main section. An entry added here is saved,
// restored and checked against the int range with no other change.
const MainField kMainFields[] = {
    {"AppBarMonitorId", &TMainFormSettings::AppBarMonitorId},
    {"DockHeight", &TMainFormSettings::DockHeight},
    {"DockWidth", &TMainFormSettings::DockWidth},
    {"Dock_NonfullHorzLeft", &TMainFormSettings::Dock_NonfullHorzLeft},
    {"Dock_NonfullHorzWidth", &TMainFormSettings::Dock_NonfullHorzWidth},
    {"Dock_NonfullVertHeight", &TMainFormSettings::Dock_NonfullVertHeight},
    {"Dock_NonfullVertTop", &TMainFormSettings::Dock_NonfullVertTop},
    {"FloatHeight", &TMainFormSettings::FloatHeight},
    {"FloatLeft", &TMainFormSettings::FloatLeft},
    {"FloatTop", &TMainFormSettings::FloatTop},
    {"FloatWidth", &TMainFormSettings::FloatWidth},
    {"LastPlace", &TMainFormSettings::LastPlace},
    {"Place", &TMainFormSettings::Place},
};

bool IsPlacementField(const std::string& name)
{
    return name == "Place" || name == "LastPlace";
}

// Only spaces are trimmed, at both ends. The whole remaining text must be a decimal int. For
// example, " -12 " gives -12, while "12a", "", "+5" and a number past the int range all give
// nullopt.
std::optional<int> ParseInt(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    int value = 0;
    const auto [stop, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    if (ec != std::errc() || stop != text.data() + end || begin == end)
        return std::nullopt;
    return value;
}

// The main window's section: its user properties, and the recent-files list that is
// always empty.
void FillMainSaver(TrsPropSaver& saver, TMainFormSettings& values)
{
    for (const MainField& field : kMainFields)
        saver.AddUserProperty(field.name);
    saver.AddUserProperty(kRecentFilesEntry);
    // A known name yields its member as an integer. Every other registered name yields an empty
    // string, and the recent-files entry is the only such name.
    saver.OnGetUserProperty = [&values](const std::string& name) -> std::optional<TrsValue> {
        for (const MainField& field : kMainFields)
            if (name == field.name)
                return TrsValue(static_cast<long long>(values.*field.member));
        return TrsValue(std::string());
    };
    // A value that RsValueToInteger cannot turn into a number, or that falls outside int, leaves
    // the member as it was.
    saver.OnSetUserProperty = [&values](const std::string& name, const TrsValue& value) {
        for (const MainField& field : kMainFields) {
            if (name != field.name)
                continue;
            const auto number = RsValueToInteger(value);
            if (!number || *number < INT_MIN || *number > INT_MAX)
                return;
            // A placement outside the five known ones keeps the one the window has.
            if (IsPlacementField(name) && (*number < bpLeft || *number > bpFloat))
                return;
            values.*field.member = static_cast<int>(*number);
        }
    };
}

// A dialog that was never shown nor placed has no placement of its own yet (the window
// system centres it when it first opens): the one in the file, if any, is kept.
bool HasOwnPlacement(const QWidget* dialog)
{
    // windowHandle() is non-null once the native window exists, which happens when the dialog is
    // shown. WA_Moved is set once the dialog has been moved.
    return dialog->windowHandle() != nullptr || dialog->testAttribute(Qt::WA_Moved);
}

void FillOptionsSaver(TrsPropSaver& saver, QWidget* dialog, const TrsIniData& data)
{
    for (const std::string& path : OptionSettingsPaths())
        saver.AddProperty(path);
    saver.AddUserProperty(kFormPlacementEntry);
    // The dialog's current placement wins. Otherwise the raw entry already in the file is decoded
    // and written back unchanged. With neither, no value is given.
    saver.OnGetUserProperty = [dialog, &data](const std::string& name) -> std::optional<TrsValue> {
        if (HasOwnPlacement(dialog))
            return TrsValue(FormPlacementText(dialog));
        if (const std::string* raw = data.FindRaw(kOptionsFormSettingsSection, name))
            return RsDecodeValue(*raw);
        return std::nullopt;
    };
    // Only string values are applied. Any other kind of value leaves the dialog where it is.
    saver.OnSetUserProperty = [dialog](const std::string&, const TrsValue& value) {
        if (const auto* text = std::get_if<std::string>(&value))
            ApplyFormPlacement(dialog, *text);
    };
}

QString Message(const char* what, const std::string& file, const std::string& reason)
{
    // For example, ("saved", "/d/k.ini", "disk full") gives "ERROR: settings could not be saved
    // (/d/k.ini): disk full".
    return QStringLiteral("ERROR: settings could not be %1 (").arg(QLatin1String(what)) + QString::fromStdString(file) +
           QStringLiteral("): ") + QString::fromStdString(reason);
}

}  // namespace

const std::vector<std::string>& OptionSettingsPaths()
{
    // Each path names a control and a property as "Control.Property". The list is built once, and
    // the same vector is returned to every caller.
    static const std::vector<std::string> paths = {
        "CheckBoxStartMinimized.Checked",
        "CheckBoxStartWindows.Checked",
        "CheckBoxFirstMinimize.Checked",
        "CheckBoxFirstUse.Checked",
        "EditLastVersion.Text",
        "CheckBoxCloseToTray.Checked",
        "CheckBox_AutoSizeWindowForm.Checked",
        "CheckBox_EqualizeBarLabelWidths.Checked",
        "ComboBox_BarSizingMode.ItemIndex",
        "NumberEdit_BarWidth.Value",
        "NumberEdit_BarColumnCount.Value",
        "CheckBox_FullSizeDock.Checked",
        "ComboBox_DockMode.ItemIndex",
        "NumberEdit_SmartElapsedTimeLabelSegments.Value",
        "CheckBox_CountSkippedDateLevels.Checked",
        "ComboBox_MinimumLevel.ItemIndex",
        "CheckBox_ShowRemainingText.Checked",
        "NumberEdit_UpdateTimer.Value",
        "ComboBox_TimeWords.ItemIndex",
        "ComboBox_VisualTheme.Text",
        "ComboBoxCaptionPosition.ItemIndex",
        "NumberEdit_FlowPanelMargin_Bottom.Value",
        "NumberEdit_FlowPanelMargin_Left.Value",
        "NumberEdit_FlowPanelMargin_Right.Value",
        "NumberEdit_FlowPanelMargin_Top.Value",
        "CheckBoxKeepOnTop.Checked",
        "CheckBoxCheckUpdatesStart.Checked",
        "acNumberBarInterSpacingHorz.Value",
        "acNumberBarInterSpacingVert.Value",
        "CheckBoxOnTopEvenDocked.Checked",
        "CheckBox_EqualizeBarLabelWidthsDocked.Checked",
        "ComboBox_BarSizingModeDocked.ItemIndex",
        "ComboBoxCaptionPositionDocked.ItemIndex",
        "NumberEdit_BarColumnCountDocked.Value",
        "NumberEdit_BarWidthDocked.Value",
        "CheckBoxWasMinimized.Checked",
        "CheckBoxPlayZenoAlertSound.Checked",
        "acNumberEditZenoCutoff.Value",
        "CheckBoxAutosizeWhenDocked.Checked",
        "CheckBoxAutoHideAlerts.Checked",
        "NumberAutoHideAlertTime.Value",
        "CheckBox_DateOnGauge.Checked",
        "CheckBox_DateOnGauge_Docked.Checked",
        "CheckBox_ShowRemainingText_Docked.Checked",
        "ComboBox_MinimumLevel_Docked.ItemIndex",
        "NumberEdit_SmartElapsedTimeLabelSegments_Docked.Value",
        "CheckBoxForceGaugeFontSize.Checked",
        "NumberEditForceGaugeFontSize.Value",
        // The docked twin of the time-words choice is kept like its floating one.
        "ComboBox_TimeWords_Docked.ItemIndex",
    };
    return paths;
}

std::string DefaultSettingsFileName(const std::string& dataFolder)
{
    std::string folder = dataFolder;
    // An empty folder gets no slash: "" gives "Kestrune.ini", and "/data" gives
    // "/data/Kestrune.ini".
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "Kestrune.ini";
}

std::string SettingsFileNameFor(const std::string& chosen)
{
    // The name without its extension is the part ZtStripExtension returns; ".ini" is then
    // appended.
    return ZtStripExtension(QString::fromUtf8(chosen)).toStdString() + ".ini";
}

QRect SettingsFloatRect(const TMainFormSettings& values, const QRect& current)
{
    return AbFloatRect(values.FloatLeft, values.FloatTop, values.FloatWidth, values.FloatHeight,
                       AbRect::FromQRect(current))
        .ToQRect();
}

std::string FormPlacementText(const QWidget* form)
{
    if (!form)
        return {};
    const bool maximised = form->isMaximized();
    // A maximised form stores its normal geometry, so restoring brings back the size it had before
    // it was maximised.
    const QRect normal = maximised ? form->normalGeometry() : QRect(form->pos(), form->size());
    const long long left = normal.x(), top = normal.y();
    // The sums are done in long long, so right and bottom cannot overflow int. For example,
    // position (100,50) with size 300x200, not maximised, gives "0,1,-1,-1,-1,-1,100,50,400,250".
    return "0," + std::to_string(maximised ? 3 : 1) + ",-1,-1,-1,-1," + std::to_string(left) + "," +
           std::to_string(top) + "," + std::to_string(left + normal.width()) + "," +
           std::to_string(top + normal.height());
}

bool ApplyFormPlacement(QWidget* form, const std::string& text)
{
    if (!form)
        return false;
    std::vector<int> fields;
    size_t begin = 0;
    // Each field runs up to the next comma. An empty field, such as in "1,,2" or after a trailing
    // comma, fails ParseInt. An eleventh field is rejected before it is stored.
    for (;;) {
        const size_t comma = text.find(',', begin);
        const auto field = ParseInt(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
        if (!field || fields.size() == 10)
            return false;
        fields.push_back(*field);
        if (comma == std::string::npos)
            break;
        begin = comma + 1;
    }
    if (fields.size() != 10)
        return false;
    const long long left = fields[6], top = fields[7];
    // Width and height are worked out in long long. For example, 100,50,400,250 gives 300x200 at
    // (100,50). A right edge at or left of the left edge is rejected.
    const long long width = static_cast<long long>(fields[8]) - left;
    const long long height = static_cast<long long>(fields[9]) - top;
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return false;
    // Maximising is cleared first so that move and resize set the normal geometry. Show command 3
    // maximises the form again; any other command leaves it in its normal state.
    form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
    form->move(static_cast<int>(left), static_cast<int>(top));
    form->resize(static_cast<int>(width), static_cast<int>(height));
    if (fields[1] == 3)
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
    return true;
}

TSettingsFile::TSettingsFile() = default;

void TSettingsFile::SetFileName(const std::string& path)
{
    storage_.SetFileName(path);
}

bool TSettingsFile::WriteBlocked() const
{
    // The block is keyed by file name, so after SetFileName chooses another file, Save is allowed
    // again.
    return failedLoads_.count(storage_.FileName()) != 0;
}

bool TSettingsFile::Save(const TMainFormSettings& values, QWidget* optionsDialog, QString* message)
{
    if (WriteBlocked()) {
        if (message)
            *message = Message("saved", FileName(),
                               "the file could not be read when the settings were loaded, so it is left as it is");
        return false;
    }
    // FillMainSaver needs a mutable reference for its setter, so a copy lets values stay const.
    TMainFormSettings copy = values;
    TrsPropSaver mainSaver(kMainFormSettingsSection, nullptr);
    FillMainSaver(mainSaver, copy);
    mainSaver.Store(storage_.Data());
    if (optionsDialog) {
        TrsPropSaver optionsSaver(kOptionsFormSettingsSection, optionsDialog);
        // The getter for FormPlacement reads the raw entry from the same data that this saver then
        // stores into.
        FillOptionsSaver(optionsSaver, optionsDialog, storage_.Data());
        optionsSaver.Store(storage_.Data());
    }
    std::string reason;
    if (!storage_.Save(&reason)) {
        if (message)
            *message = Message("saved", FileName(), reason);
        return false;
    }
    return true;
}

bool TSettingsFile::Load(TMainFormSettings& values, QWidget* optionsDialog, QString* message)
{
    std::string reason;
    if (!storage_.Load(&reason)) {
        // Recording the name makes every later Save of this file refuse, which keeps an unreadable
        // file from being overwritten.
        failedLoads_.insert(FileName());
        if (message)
            *message = Message("loaded", FileName(), reason);
        return false;
    }
    // A successful load of this file lifts the block.
    failedLoads_.erase(FileName());
    TrsPropSaver mainSaver(kMainFormSettingsSection, nullptr);
    FillMainSaver(mainSaver, values);
    mainSaver.Restore(storage_.Data());
    if (optionsDialog) {
        TrsPropSaver optionsSaver(kOptionsFormSettingsSection, optionsDialog);
        FillOptionsSaver(optionsSaver, optionsDialog, storage_.Data());
        optionsSaver.Restore(storage_.Data());
    }
    return true;
}
