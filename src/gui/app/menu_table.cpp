#include "gui/app/menu_table.h"

#include "gui/app/command_ids.h"

namespace kav::gui {

namespace {

constexpr MenuItemDef fileItems[] = {
    {cmd::fileNew, "新規作成\tCntl+N(&N)"},
    {cmd::fileOpen, "開く\tCntl+O(&O)"},
    {0, ""},
    {cmd::readFromDevice, "KAVから読出す\tCntl+R(&R)"},
    {cmd::writeToDevice, "KAVへ書込む\tCntl+W(&W)"},
    {0, ""},
    {cmd::fileSave, "保存\tCntl+S(&S)"},
    {cmd::fileSaveAs, "名前をつけて保存\tCntl+A(&A)"},
    {cmd::report, "ﾚﾎﾟｰﾄ出力..."},
    {cmd::appExit, "終了\tCntl+X(&X)"},
};

constexpr MenuItemDef toolItems[] = {
    {cmd::commSettings, "通信設定\tCntl+C(&C)"},
    {cmd::commLog, "通信ログ\tCntl+L(&L)"},
    {0, ""},
    {cmd::monitor, "モニタ\tCntl+M(&M)"},
    {cmd::recordedData, "記録データ\tCntl+D(&D)"},
    {0, ""},
    {cmd::portAssign, "ポート割当..."},
    {cmd::busScan, "接続機器の検索..."},
};

constexpr MenuItemDef modelItems[] = {
    {cmd::modelKav40, "KAV40"},
    {cmd::modelKav30, "KAV30"},
    {cmd::modelKav30E, "KAV30E"},
};

constexpr MenuItemDef helpItems[] = {
    {cmd::manual, "マニュアル\t(&M)"},
    {cmd::about, "バージョン情報\t(&V)"},
};

}  // namespace

const std::array<MenuDef, 4> mainMenu{{
    {"ファイル(&F)", fileItems},
    {"ツール(&T)", toolItems},
    {"機種(&C)", modelItems},
    {"ヘルプ(&H)", helpItems},
}};

const std::array<Accelerator, 10> accelerators{{
    {'M', cmd::monitor},
    {'C', cmd::commSettings},
    {'L', cmd::commLog},
    {'R', cmd::readFromDevice},
    {'W', cmd::writeToDevice},
    {'N', cmd::fileNew},
    {'O', cmd::fileOpen},
    {'S', cmd::fileSave},
    {'A', cmd::fileSaveAs},
    {'X', cmd::appExit},
}};

int acceleratorCommand(char letter) {
    for (const Accelerator& a : accelerators) {
        if (a.letter == letter) return a.command;
    }
    return 0;
}

}  // namespace kav::gui
