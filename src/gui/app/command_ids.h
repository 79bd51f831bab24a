/*
 * Fixes one distinct number for each main window command, so that code can refer to a command
 * without holding its menu entry.
 */
#pragma once

// Command numbers of the main window's menu, as the other windows and the tests name them.
namespace kav::gui::app::ids {

inline constexpr int fileNew = 32781;
inline constexpr int fileOpen = 32782;
inline constexpr int readFromDevice = 32783;
inline constexpr int writeToDevice = 32784;
inline constexpr int fileSave = 32785;
inline constexpr int fileSaveAs = 32786;
inline constexpr int appExit = 32787;
inline constexpr int commSettings = 32788;
inline constexpr int manual = 32789;
inline constexpr int about = 32790;
// The model commands are not consecutive: modelKav30E is 32839, so a range check from modelKav40
// to modelKav30 would miss it. Test each one by name.
inline constexpr int modelKav40 = 32793;
inline constexpr int modelKav30 = 32794;
inline constexpr int commLog = 32813;
inline constexpr int monitor = 32814;
inline constexpr int recordedData = 32819;
inline constexpr int modelKav30E = 32839;
inline constexpr int report = 32840;
// A new command needs a number not used above or below; the gaps between the groups carry no
// order.
inline constexpr int portAssign = 32871;
inline constexpr int busScan = 32872;
inline constexpr int compareWithDevice = 32873;
inline constexpr int compareWithFile = 32874;
inline constexpr int verifyAfterWrite = 32875;

}  // namespace kav::gui::app::ids
