#pragma once

namespace kav::gui::transfer::ids {

// Dialog 109: the transfer progress window.
inline constexpr int dialog = 109;
inline constexpr int progressBar = 1245;
inline constexpr int messageText = 1247;

inline constexpr int width = 300;
inline constexpr int height = 100;
inline constexpr int tickMs = 100;

}  // namespace kav::gui::transfer::ids
