#pragma once

#include <QImage>
#include <QString>

namespace kav::manual {

// The comparison window and the marks it leaves, photographed from the real main window: against
// a simulated KAV40 with all its options served on a pty linked as COM1 of `sharedFolder`, or
// against a parameter file written there.

// "機器と照合" against a regulator whose current limiter and slow-up time differ from the form.
QImage compareWithDeviceWindow(const QString& sharedFolder);
// The main window once that window has closed: the two differing fields framed.
QImage differenceMarks(const QString& sharedFolder);
// "ファイルと比較..." against a KAV30 file.
QImage compareWithFileWindow(const QString& sharedFolder);
// A write with "書込み後に照合" on, to a regulator that keeps its current limiter.
QImage verifyAfterWriteWindow(const QString& sharedFolder);

}  // namespace kav::manual
