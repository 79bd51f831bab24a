/*
 * Holds the main window's menu and its Ctrl+letter keys as constant tables and finds the command
 * of a letter. Both tables refer to commands by the same ids, but nothing links them further: the
 * key hint after an item's tab is plain text, so a changed key has to be entered in both places.
 */
#include "gui/app/menu_table.h"

#include "gui/app/command_ids.h"

namespace kav::gui::app {

namespace {

constexpr MenuItemDef fileItems[] = {
    {ids::fileNew, "新規作成\tCntl+N(&N)"},
    {ids::fileOpen, "開く\tCntl+O(&O)"},
    {0, ""},
    {ids::readFromDevice, "KAVから読出す\tCntl+R(&R)"},
    {ids::writeToDevice, "KAVへ書込む\tCntl+W(&W)"},
    {0, ""},
    {ids::fileSave, "保存\tCntl+S(&S)"},
    {ids::fileSaveAs, "名前をつけて保存\tCntl+A(&A)"},
    {ids::report, "ﾚﾎﾟｰﾄ出力...\t(&P)"},
    {ids::appExit, "終了\tCntl+X(&X)"},
    {0, ""},
    {ids::compareWithDevice, "機器と照合\tCntl+K(&K)"},
    {ids::compareWithFile, "ファイルと比較...\tCntl+F(&F)"},
};

constexpr MenuItemDef toolItems[] = {
    {ids::commSettings, "通信設定\tCntl+C(&C)"},
    {ids::commLog, "通信ログ\tCntl+L(&L)"},
    {0, ""},
    {ids::monitor, "モニタ\tCntl+M(&M)"},
    {ids::recordedData, "記録データ\tCntl+D(&D)"},
    {0, ""},
    {ids::portAssign, "ポート割当...\t(&P)"},
    {ids::busScan, "接続機器の検索...\t(&S)"},
    {0, ""},
    {ids::verifyAfterWrite, "書込み後に照合\t(&V)"},
};

constexpr MenuItemDef modelItems[] = {
    {ids::modelKav40, "KAV40"},
    {ids::modelKav30, "KAV30"},
    {ids::modelKav30E, "KAV30E"},
};

constexpr MenuItemDef helpItems[] = {
    {ids::manual, "マニュアル\t(&M)"},
    {ids::about, "バージョン情報\t(&V)"},
};

}  // namespace

// Each entry keeps a span over its item array, not a copy, so the arrays must have static storage,
// as they do here.
const std::array<MenuDef, 4> mainMenu{{
    {"ファイル(&F)", fileItems},
    {"ツール(&T)", toolItems},
    {"機種(&C)", modelItems},
    {"ヘルプ(&H)", helpItems},
}};

const std::array<Accelerator, 12> accelerators{{
    {'M', ids::monitor},
    {'C', ids::commSettings},
    {'L', ids::commLog},
    {'R', ids::readFromDevice},
    {'W', ids::writeToDevice},
    {'N', ids::fileNew},
    {'O', ids::fileOpen},
    {'S', ids::fileSave},
    {'A', ids::fileSaveAs},
    {'X', ids::appExit},
    {'K', ids::compareWithDevice},
    {'F', ids::compareWithFile},
}};

// The match is exact: 'R' gives the read command, while 'r' and 'D' give 0. As 0 also marks a
// separator, no real command may use it.
int acceleratorCommand(char letter) {
    for (const Accelerator& a : accelerators) {
        if (a.letter == letter) return a.command;
    }
    return 0;
}

}  // namespace kav::gui::app
