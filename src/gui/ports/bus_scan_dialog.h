#pragma once

#include <QDialog>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "gui/worker/worker_thread.h"
#include "link/port_location.h"
#include "ports/bus_scan.h"
#include "tool_state.h"
#include "user_messages.h"
#include "wait.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kav::gui::ports {

// Tools > 接続機器の検索...: scans one port for regulators off the UI thread, filling the table
// as they answer; "この設定を使う" puts the chosen one into the communication settings.
class BusScanDialog : public QDialog {
    Q_OBJECT
public:
    // `wait` makes the rest after each answer, as the sequences' waits (the tests' passes on
    // their line's clock).
    BusScanDialog(ToolState& state, UserMessages& messages, QWidget* parent = nullptr,
                  Wait wait = sleepFor);
    ~BusScanDialog() override;

    // From the start until the window has shown the scan's end.
    bool scanning() const { return scanning_; }
    QComboBox* portChoice() const { return port_; }
    QSpinBox* firstAddress() const { return firstAddress_; }
    QSpinBox* lastAddress() const { return lastAddress_; }
    QPushButton* startStopButton() const { return startStop_; }
    QPushButton* useButton() const { return use_; }
    QTableWidget* foundTable() const { return found_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* statusText() const { return status_; }
    // The speed, parity and stop-bit boxes in the order of their groups.
    const std::vector<QCheckBox*>& settingBoxes() const { return settingBoxes_; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class WorkerView;

    void startOrStop();
    void start();
    void finish(kav::ports::ScanEnd end, link::PortOpenResult portResult);
    void stopAndWait();
    void useChosen();
    void showFound(std::size_t index, const kav::ports::FoundRegulator& regulator);
    void updateButtons();
    void showStatus(const QString& status);
    std::optional<kav::ports::ScanRequest> request() const;

    ToolState& state_;
    UserMessages& messages_;
    const Wait wait_;
    worker::WorkerThread worker_;
    QComboBox* port_;
    std::vector<QCheckBox*> settingBoxes_;
    QSpinBox* firstAddress_;
    QSpinBox* lastAddress_;
    QPushButton* startStop_;
    QProgressBar* progress_;
    QLabel* status_;
    QTableWidget* found_;
    QPushButton* use_;

    std::vector<kav::ports::FoundRegulator> regulators_;
    int scannedCom_ = 1;
    link::PortLocation scannedLocation_;  // where the COM led when the scan started
    QString fixedLineNote_;               // said while a raw TCP line is scanned, and after
    bool scanning_ = false;
    bool closing_ = false;
    bool closeWhenEnded_ = false;  // Close came during a scan: the window goes at its end
    std::atomic<bool> stop_{false};
    kav::ports::ScanResult result_;  // the worker's, read once it has finished
};

}  // namespace kav::gui::ports
