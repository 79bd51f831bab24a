/*
 * Checks the headline, detail and list of untransferred fields that a finished read or write is
 * turned into, without any device or port. The results are built by hand: one helper makes a
 * finished walk over the rows, another adds the address heard twice to any result. Each is passed
 * to readReport or writeReport together with a model, which decides the name in the headline and
 * the captions in the detail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/transfer_report.h"

namespace kav::commands {
namespace {

using model::DeviceModel;
using model::ParameterValues;
using transfer::TransferResult;
using transfer::TransferStatus;

// A transfer on which one exchange heard the device at `address` twice.
TransferResult heardTwice(TransferResult r, int address) {
    // The rest of the tally stays as it was, so a case with a lost row expects both detail lines,
    // the address first.
    r.tally.severalDevicesAt = address;
    return r;
}

// The arguments are independent: trailingSilent is not derived from failed, so a case has to keep
// the two consistent itself.
TransferResult walked(std::vector<std::string_view> failed, int trailingSilent = 0,
                      bool optionsUnanswered = false) {
    TransferResult r{TransferStatus::rowsExchanged, {}};
    r.tally.rowsExchanged = 27;
    // The views do not own their text; the string literals passed here outlive every result.
    r.tally.failedRegisters = std::move(failed);
    r.tally.trailingSilentRows = trailingSilent;
    r.tally.optionsUnanswered = optionsUnanswered;
    return r;
}

struct ReportCase {
    const char* name;
    TransferResult result;
    DeviceModel model;
    std::string text;
    std::string detail;
    // Expected size of notTransferred. Unanswered options count as one entry beside the failed
    // registers: 0120 plus the options gives 2. A shortened list still marks all: with 7 failures,
    // 5 are named, "ほか 2 個" covers the rest, and 7 are marked.
    std::size_t marked;
};

TEST(TransferReport, ReadEndsTellWhatWasNotRead) {
    const ReportCase cases[] = {
        {"complete", walked({}), DeviceModel::KAV40, "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---", "", 0},
        {"no answer",
         {TransferStatus::notDone, {}},
         DeviceModel::KAV30,
         "KAV30 ﾊﾟﾗﾒｰﾀ読出し失敗",
         "",
         0},
        {"no port",
         {TransferStatus::noPort, {}},
         DeviceModel::KAV40,
         "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗",
         "",
         0},
        // Captions follow the model's layout: the KAV30 calls slow-up 変化率制限.
        {"kav30 caption", walked({"012C"}), DeviceModel::KAV30, "KAV30 ﾊﾟﾗﾒｰﾀ読出し失敗",
         "1 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: 変化率制限 (012C)", 1},
        {"kav30e scaling", walked({"0129"}), DeviceModel::KAV30E, "KAV30E ﾊﾟﾗﾒｰﾀ読出し失敗",
         "1 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: 制御入力ｽｹｰﾘﾝｸﾞ ( × 0.1% ) 上限値 (0129)", 1},
        {"options first", walked({"0120"}, 0, true), DeviceModel::KAV40, "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗",
         "2 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: オプション情報 (0116-0119), ｷｰﾛｯｸ (0120)", 2},
        {"list cut after five", walked({"0120", "0122", "0123", "0124", "0125", "0126", "0127"}),
         DeviceModel::KAV40, "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗",
         "7 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: ｷｰﾛｯｸ (0120), ﾋｭｰｽﾞ溶断 (0122), 電源異常 (0123), "
         "電流異常 (0124), H/W 異常 (0125), ほか 2 個",
         7},
        {"two silent rows are not a lost line", walked({"013D", "013F"}, 2), DeviceModel::KAV40,
         "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗",
         "2 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: 制御入力 (013D), 電源瞬停 (013F)", 2},
        {"three are", walked({"012F", "0130", "0131"}, 3), DeviceModel::KAV40,
         "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗", "回線が切断されました (3 個のﾊﾟﾗﾒｰﾀを読み出せませんでした)", 3},
        // A second device at the address puts every value in doubt, the ones read included.
        {"heard twice, a row lost", heardTwice(walked({"0120"}), 7), DeviceModel::KAV40,
         "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗",
         "ｱﾄﾞﾚｽ 7 に複数の機器が応答している可能性があります\n"
         "1 個のﾊﾟﾗﾒｰﾀを読み出せませんでした: ｷｰﾛｯｸ (0120)",
         1},
        {"heard twice, every row read", heardTwice(walked({}), 7), DeviceModel::KAV40,
         "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗", "ｱﾄﾞﾚｽ 7 に複数の機器が応答している可能性があります", 0},
        {"heard twice in the identification", heardTwice({TransferStatus::notDone, {}}, 1),
         DeviceModel::KAV40, "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗",
         "ｱﾄﾞﾚｽ 1 に複数の機器が応答している可能性があります", 0},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TransferReport report = readReport(c.result, c.model);
        EXPECT_EQ(report.text, c.text);
        EXPECT_EQ(report.detail, c.detail);
        // Only the number of fields is compared here; the write test below also checks which field
        // it is.
        EXPECT_EQ(report.notTransferred.size(), c.marked);
    }
}

// For a KAV30E the write headline says KAV30, where the read's says KAV30E, yet the caption still
// comes from the KAV30E layout.
TEST(TransferReport, WriteEndsUseTheWriteFamilyAndVerb) {
    const TransferReport report = writeReport(walked({"012E"}), DeviceModel::KAV30E);
    EXPECT_EQ(report.text, "KAV30 ﾊﾟﾗﾒｰﾀ書込み失敗");
    EXPECT_EQ(report.detail, "1 個のﾊﾟﾗﾒｰﾀを書き込めませんでした: 電流ﾘﾐｯﾀ ( % ) (012E)");
    EXPECT_EQ(report.notTransferred, std::vector<forms::Field>{&ParameterValues::currentLimiter});
    EXPECT_EQ(writeReport(walked({}), DeviceModel::KAV30E).text, "--- KAV30 ﾊﾟﾗﾒｰﾀ書込み終了 ---");
}

}  // namespace
}  // namespace kav::commands
