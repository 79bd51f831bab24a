#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kav::gui::app {

// One item of the main window's menu; command 0 is a separator. After the tab comes the key
// hint, which the menu shows right-aligned.
struct MenuItemDef {
    int command;
    std::string_view text;
};

struct MenuDef {
    std::string_view title;
    std::span<const MenuItemDef> items;
};

extern const std::array<MenuDef, 4> mainMenu;

// Ctrl + letter and the command it runs. "記録データ" shows Ctrl+D but has no accelerator.
// The first ten are the tool's own; K and F came with the comparisons.
struct Accelerator {
    char letter;
    int command;
};

extern const std::array<Accelerator, 12> accelerators;

// The command of Ctrl + `letter` (upper case), or 0.
int acceleratorCommand(char letter);

}  // namespace kav::gui::app
