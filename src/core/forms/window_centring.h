#pragma once

// Where a window of a fixed size stands when it is centred on a screen. A screen of a
// multi-head desktop need not start at 0,0: the window is centred on that screen, not on the
// first one's area.
namespace kav::forms {

struct ScreenArea {
    int x;
    int y;
    int width;
    int height;
};

struct TopLeft {
    int x;
    int y;
};

constexpr TopLeft centredOn(const ScreenArea& screen, int width, int height) {
    return {screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 2};
}

}  // namespace kav::forms
