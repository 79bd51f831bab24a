#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

namespace kav::manual {

// One picture of a real window of the tool, made offscreen. The manual refers to it as
// shots/NAME.png. A window that the tool gains is one more entry of windowShots().
struct WindowShot {
    QString name;
    QString caption;  // what the picture shows, for the list of figures
    std::function<QImage(const QString& sharedFolder)> take;
};

const std::vector<WindowShot>& windowShots();

// The window as grab() draws it, under a title bar with its icon and title as a desktop draws
// them.
QImage withTitleBar(QWidget& window);

// False for a picture of one colour, which is what a window that failed to paint gives.
bool hasContent(const QImage& image);

}  // namespace kav::manual
