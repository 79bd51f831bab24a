#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ports/assign_lists.h"
#include "user_messages.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace kav::ports {
class DeviceWatch;
}

namespace kav::gui::ports {

// Tools > ポート割当...: where COM1..COM24 lead, and a choice of the serial devices present for
// each; OK writes the changed links. The list follows plugging and unplugging while it is open.
class PortAssignDialog : public QDialog {
    Q_OBJECT
public:
    using DeviceSource = std::function<std::vector<kav::ports::SerialDevice>()>;

    PortAssignDialog(std::string sharedFolder, UserMessages& messages, QWidget* parent = nullptr,
                     DeviceSource devices = {});
    ~PortAssignDialog() override;

    QTableWidget* table() const { return table_; }
    QComboBox* choice(int comNumber) const;
    // The network line of the table's current COM number, and what is wrong with it as typed.
    QLineEdit* networkEdit() const { return networkEdit_; }
    QLabel* networkStatus() const { return networkStatus_; }
    // Reads the COM map and the devices again. Nothing changes unless they did; then each list
    // is edited in place: what the user picked, an open list's highlight, the current cell and
    // the network line being typed stay, and a device picked that went away stays chosen, shown
    // as missing.
    void refresh();

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<kav::ports::ShownRow> shownRows() const;
    void writeCells(int row);
    void updateChoice(int row, const kav::ports::RowUpdate& update);
    void nameCell(QTableWidgetItem& item, int row, int column) const;
    void describeChoice(int row);
    std::vector<std::string> chosenPaths() const;
    // The row's list shows `url` as its network entry and picks it; empty: back to (なし).
    void chooseNetwork(int row, const std::string& url);
    // The edit follows the current row: its network line, or empty for a device.
    void showNetworkOf(int row);
    void showNetworkFault(const std::string& url);

    const std::string sharedFolder_;
    UserMessages& messages_;
    DeviceSource devices_;
    std::unique_ptr<kav::ports::DeviceWatch> watch_;
    kav::ports::AssignSources sources_;
    QTableWidget* table_;
    QLabel* networkLabel_ = nullptr;
    QLineEdit* networkEdit_ = nullptr;
    QLabel* networkStatus_ = nullptr;
};

}  // namespace kav::gui::ports
