#pragma once
// The keys of an item node's value map. Each reader passes its own default: there is
// deliberately no central default table, because the bars and the item dialog differ.

namespace ItemKey {
inline constexpr const char* TypeStr = "TypeStr";
inline constexpr const char* Name = "Name";
inline constexpr const char* Enabled = "Enabled";
inline constexpr const char* ProgressType = "ProgressType";
inline constexpr const char* DateStart = "DateStart";
inline constexpr const char* DateEnd = "DateEnd";
inline constexpr const char* DateIsActive = "DateIsActive";
inline constexpr const char* DateOnComplete = "DateOnComplete";
inline constexpr const char* ManualMin = "ManualMin";
inline constexpr const char* ManualMax = "ManualMax";
inline constexpr const char* ManualCur = "ManualCur";
inline constexpr const char* GuageTextMode = "GuageTextMode";  // sic: stored files use this spelling
inline constexpr const char* OutsideRangeMode = "OutsideRangeMode";
inline constexpr const char* Zenos = "Zenos";
inline constexpr const char* ZenoNext = "ZenoNext";
inline constexpr const char* AlertAtEnd = "AlertAtEnd";
inline constexpr const char* AlarmSoundfile = "AlarmSoundfile";  // sic
inline constexpr const char* VisualThemeName = "VisualThemeName";
inline constexpr const char* RunOnEnd = "RunOnEnd";
inline constexpr const char* Commandline = "Commandline";
inline constexpr const char* CommandlineFreq = "CommandlineFreq";
inline constexpr const char* Comments = "Comments";
inline constexpr const char* Label = "Label";
inline constexpr const char* Ends = "Ends";
inline constexpr const char* Starts = "Starts";
inline constexpr const char* CategoryPath = "CategoryPath";
inline constexpr const char* Category = "Category";
inline constexpr const char* DisplayOrder = "DisplayOrder";
inline constexpr const char* VisualTheme = "VisualTheme";
}  // namespace ItemKey

// Node kinds ("TypeStr" values).
namespace NodeKind {
inline constexpr const char* Root = "Root";
inline constexpr const char* Section = "Section";
inline constexpr const char* Item = "ProgressBarItem";
}  // namespace NodeKind

// "ProgressType" values.
enum ItemProgressType { kItemManual = 0, kItemDate = 1, kItemCommandLine = 2 };
