/*
 * Builds the operator's messages for whole-set transfers: progress lines, mismatch explanations
 * and end results. The mismatch texts share one tail that sends the operator back to the form, and
 * the option texts also share a heading. They describe what the device reported, not what the set
 * holds.
 */
#include "transfer/transfer_texts.h"

namespace kav::transfer {

namespace {

constexpr std::string_view optionsDifferHead =
    "＜ オプション情報が異なります ＞           \n"
    "\n  接続機器のオプション情報\n";
constexpr std::string_view checkTheFormTail = "\n\n画面の設定を確認してください";

// Both results are four characters wide, which keeps the column aligned.
std::string_view onOff(std::uint16_t word, std::uint16_t bit) {
    return (word & bit) != 0 ? "  ON" : " OFF";
}

// The write's result texts know two families only: the KAV30E reports as a KAV30.
std::string_view writeFamilyName(model::DeviceModel model) {
    return model == model::DeviceModel::KAV40 ? "KAV40" : "KAV30";
}

}  // namespace

std::string modelReadingText(model::DeviceModel model) {
    return std::string(model::modelName(model)) + " " + std::string(readingText);
}

std::string modelWritingText(model::DeviceModel model) {
    return std::string(model::modelName(model)) + " ﾊﾟﾗﾒｰﾀ書込み中.....";
}

// Each option is one bit of the word: 5 (4 + 1) shows analogue input and digital control output as
// ON, the other two as OFF.
std::string kav40OptionsDifferText(std::uint16_t deviceOptions) {
    std::string text(optionsDifferHead);
    text += "\n    アナログ入力\t：";
    text += onOff(deviceOptions, 1);
    text += "\n    警報出力２\t：";
    text += onOff(deviceOptions, 2);
    text += "\n    デジタル制御出力\t：";
    text += onOff(deviceOptions, 4);
    text += "\n    アナログ出力\t：";
    text += onOff(deviceOptions, 8);
    text += checkTheFormTail;
    return text;
}

std::string kav30OptionsDifferText(std::uint16_t deviceOptions) {
    std::string text(optionsDifferHead);
    text += "\n    出力電流検出機能 ：";
    text += onOff(deviceOptions, 1);
    text += checkTheFormTail;
    return text;
}

std::string controlInputDiffersText(std::int16_t deviceInputType) {
    std::string text =
        "＜ 制御入力の種類が異なります ＞           \n"
        "\n  接続機器の制御入力種類\n\n";
    // Only 4 means current input; every other value is described as voltage, the same split the
    // write check makes.
    text += deviceInputType == 4 ? "電流入力 ( 4-20mA, 0-20mA )"
                                 : "電圧入力 ( 0-1V, 1-5V, 0-10V, Pot, Con, Puls )";
    text += checkTheFormTail;
    return text;
}

std::string readResultText(model::DeviceModel model, bool succeeded) {
    // The name comes from the layout model here, whereas modelReadingText names the model it is
    // given.
    const std::string name(model::modelName(model::layoutModel(model)));
    return succeeded ? "--- " + name + " ﾊﾟﾗﾒｰﾀ読出し終了 ---" : name + " ﾊﾟﾗﾒｰﾀ読出し失敗";
}

// Success is framed in dashes and failure is not. A KAV30E gets the KAV30 text in both cases.
std::string writeResultText(model::DeviceModel model, bool succeeded) {
    const std::string name(writeFamilyName(model));
    return succeeded ? "--- " + name + " ﾊﾟﾗﾒｰﾀ書込み終了 ---" : name + " ﾊﾟﾗﾒｰﾀ書込み失敗";
}

}  // namespace kav::transfer
