#pragma once

#include <QDialog>

#include "report/parameter_report.h"

class QCheckBox;
class QLineEdit;

namespace kav::gui::app {

// "ﾚﾎﾟｰﾄ出力...": the optional heading of the report (site, equipment tag, engineer, comment,
// stamp boxes), asked before the file. OK or Enter goes on, ｷｬﾝｾﾙ or Esc drops the report.
class ReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportDialog(const report::ReportHeading& heading, QWidget* parent = nullptr);

    report::ReportHeading heading() const;

    QLineEdit* siteEdit() const { return site_; }
    QLineEdit* tagEdit() const { return tag_; }
    QLineEdit* engineerEdit() const { return engineer_; }
    QLineEdit* commentEdit() const { return comment_; }
    QCheckBox* stampBox() const { return stamps_; }

    // Runs the dialog modally; nullopt when cancelled.
    static std::optional<report::ReportHeading> ask(const report::ReportHeading& heading,
                                                    QWidget* parent);

private:
    QLineEdit* site_;
    QLineEdit* tag_;
    QLineEdit* engineer_;
    QLineEdit* comment_;
    QCheckBox* stamps_;
};

}  // namespace kav::gui::app
