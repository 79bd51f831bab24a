/*
 * Checks the closing texts of a read and a write against one table of models and counts. A count
 * of 0 gives the failure text, while the counts 27, 3 and also -1 give the finished text.
 */
#include "transfer/transfer_texts.h"

#include <gtest/gtest.h>

namespace kav::transfer {
namespace {

using model::DeviceModel;

struct ResultCase {
    DeviceModel model;
    int count;
    const char* read;
    const char* write;
};

TEST(TransferResultTexts, NameTheModelAndTellFailureByZero) {
    const ResultCase cases[] = {
        {DeviceModel::KAV40, 27, "--- KAV40 ﾊﾟﾗﾒｰﾀ読出し終了 ---",
         "--- KAV40 ﾊﾟﾗﾒｰﾀ書込み終了 ---"},
        {DeviceModel::KAV40, 0, "KAV40 ﾊﾟﾗﾒｰﾀ読出し失敗", "KAV40 ﾊﾟﾗﾒｰﾀ書込み失敗"},
        {DeviceModel::KAV30, -1, "--- KAV30 ﾊﾟﾗﾒｰﾀ読出し終了 ---",
         "--- KAV30 ﾊﾟﾗﾒｰﾀ書込み終了 ---"},
        {DeviceModel::KAV30, 0, "KAV30 ﾊﾟﾗﾒｰﾀ読出し失敗", "KAV30 ﾊﾟﾗﾒｰﾀ書込み失敗"},
        // the write reports a KAV30E as a KAV30
        {DeviceModel::KAV30E, 3, "--- KAV30E ﾊﾟﾗﾒｰﾀ読出し終了 ---",
         "--- KAV30 ﾊﾟﾗﾒｰﾀ書込み終了 ---"},
        {DeviceModel::KAV30E, 0, "KAV30E ﾊﾟﾗﾒｰﾀ読出し失敗", "KAV30 ﾊﾟﾗﾒｰﾀ書込み失敗"},
    };
    for (const ResultCase& c : cases) {
        // The read text differs in each row, while write texts repeat, so it tells which row
        // broke.
        SCOPED_TRACE(c.read);
        EXPECT_EQ(readResultText(c.model, c.count), c.read);
        EXPECT_EQ(writeResultText(c.model, c.count), c.write);
    }
}

}  // namespace
}  // namespace kav::transfer
