/*
 * Checks the kavctl commands that work on saved parameter sets, and the JSON writer beneath them,
 * against literal text. The fixture tests write sets into a temporary folder, usually through save
 * with a model, an options word and a few altered fields, then pass the paths to kavctl and
 * compare exit status, standard output and standard error. The statuses follow one scheme: 0 for a
 * result, 1 when diff finds a difference, 2 for a file or usage error. The expected rows include
 * their column padding, so a change of layout shows up here as well as a change of content.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/json_output.h"
#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "support/kavctl_run.h"
#include "support/saved_set.h"
#include "support/sim_fixture.h"
#include "support/text_lines.h"

namespace kav::cli {
namespace {

using model::DeviceModel;
using testing::CtlRun;
using testing::kavctl;
using testing::linesOf;

// The newline put in front lets the first line match like the later ones. The newline behind
// demands a whole line, so a row that carries an extra range mark is not found under its plain
// text.
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Matches a register only at the start of a line and before the two spaces of the column gap, so
// the same digits inside a value or a path do not count.
bool hasRegister(const std::string& text, const std::string& reg) {
    return ("\n" + text).find("\n" + reg + "  ") != std::string::npos;
}

// Parameter files written by the tool's own writer.
class SetFiles : public ::testing::Test {
protected:
    // change is a plain function pointer, so only lambdas without captures convert to it. Loops
    // pass the same name again, and each round then reads the set it has just saved.
    std::string save(const std::string& name, DeviceModel m, std::uint16_t options,
                     void (*change)(model::ParameterValues&) = nullptr) {
        return testing::saveSet(folder.path() + "/" + name, m, options, change);
    }

    kav::testing::TempFolder folder;
};

TEST_F(SetFiles, ShowListsTheRowsOfTheModelAndItsOptionsWithMeanings) {
    // Options 15 switches on the four options of the KAV40. The three fields hold codes, and show
    // has to print the meaning beside the number: 1 is AL2, 3 is 1-5V and 2 is EXE.
    const std::string all = save("all.kav", DeviceModel::KAV40, 15, [](auto& v) {
        v.fuseBlownAlarm = 1;
        v.controlInputRange = 3;
        v.do2Function = 2;
    });
    const CtlRun run = kavctl({"show", all});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(hasLine(run.out, "model    KAV40")) << run.out;
    EXPECT_TRUE(hasLine(run.out,
                        "options  15  アナログ補助入力 ON, 警報出力２ ON, ディジタル制御出力 ON, "
                        "アナログ出力 ON"))
        << run.out;
    EXPECT_TRUE(hasLine(run.out, "0122  ﾋｭｰｽﾞ溶断警報             1 AL2")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "0129  DO-2設定                  2 EXE")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "013D  制御入力レンジ            3 1-5V")) << run.out;
    // These two rows hold quantities, so a unit follows the number where the coded rows have a
    // meaning.
    EXPECT_TRUE(hasLine(run.out, "011F  勾配上限設定           1000 × 0.1%")) << run.out;
    EXPECT_TRUE(hasLine(run.out, "012E  電流ﾘﾐｯﾀ                100 %")) << run.out;

    const std::string none = save("none.kav", DeviceModel::KAV40, 0);
    const CtlRun bare = kavctl({"show", none});
    EXPECT_TRUE(hasLine(bare.out,
                        "options  0  アナログ補助入力 OFF, 警報出力２ OFF, "
                        "ディジタル制御出力 OFF, アナログ出力 OFF"))
        << bare.out;
    // With options 0 these six rows have to disappear. 0134 sits directly before 0135 and must
    // stay, so hiding too wide a range of registers would fail.
    for (const char* reg : {"0128", "0129", "0135", "0136", "0137", "0138"}) {
        EXPECT_FALSE(hasRegister(bare.out, reg)) << reg;
    }
    EXPECT_TRUE(hasRegister(bare.out, "0134"));
}

TEST_F(SetFiles, ShowOfTheSmallerModelsUsesTheirLabelsCodingAndOptions) {
    const struct {
        DeviceModel model;
        std::uint16_t options;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {DeviceModel::KAV30,
         0,
         {"options  0  出力電流検出機能 OFF", "012C  変化率制限               10 × 0.1sec",
          "013D  制御入力レンジ            0 ﾘﾆｱ"},
         {"0123", "012E", "012D", "0128"}},
        {DeviceModel::KAV30,
         1,
         {"0123  電源異常警報              1 non", "012E  電流ﾘﾐｯﾀ                100 %"},
         {"0122", "0126"}},
        {DeviceModel::KAV30E,
         1,
         {"model    KAV30E", "0129  制御入力ｽｹｰﾙ上限       1000 × 0.1%",
          "012C  ｽﾛｰｱｯﾌﾟ時間              10 × 0.1sec"},
         {"013D", "0137"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(model::modelName(c.model)) + " " + std::to_string(c.options));
        // powerFaultAlarm is 1 in each case, yet row 0123 must stay hidden for the KAV30 with
        // options 0 and read "1 non" with options 1. The options decide whether a row is listed,
        // not the value stored in it.
        const std::string path =
            save("small.kav", c.model, c.options, [](auto& v) { v.powerFaultAlarm = 1; });
        const CtlRun run = kavctl({"show", path});
        EXPECT_EQ(run.exitCode, 0);
        for (const std::string& line : c.present) EXPECT_TRUE(hasLine(run.out, line)) << line;
        for (const std::string& reg : c.absent) EXPECT_FALSE(hasRegister(run.out, reg)) << reg;
    }
}

// A value outside its range is reported, not refused: show still exits 0, prints the number as
// stored and adds the limits. The values miss on both sides: -3 is under -2, 700 is under 800 and
// 5 is over 1.
TEST_F(SetFiles, ShowFlagsValuesOutsideTheirRange) {
    const std::string path = save("odd.kav", DeviceModel::KAV30E, 1, [](auto& v) {
        v.currentLimiter = -3;  // VR3 is not a knob of the KAV30E
        v.scaleHigh = 700;
        v.powerDipFunction = 5;
    });
    const CtlRun run = kavctl({"show", path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(hasLine(run.out, "012E  電流ﾘﾐｯﾀ                 -3 % !out of range -2..120"))
        << run.out;
    EXPECT_TRUE(
        hasLine(run.out, "0129  制御入力ｽｹｰﾙ上限        700 × 0.1% !out of range 800..1000"));
    EXPECT_TRUE(hasLine(run.out, "013F  電源瞬停対応機能          5 !out of range 0..1"));
    // The lower scale limit was left alone, and hasLine takes only the whole line, so this fails
    // if the mark of 0129 spreads to its neighbour.
    EXPECT_TRUE(hasLine(run.out, "0128  制御入力ｽｹｰﾙ下限          0 × 0.1%"));
}

TEST_F(SetFiles, DiffExitsZeroForEqualSetsAndOneForADifference) {
    const std::string a = save("a.kav", DeviceModel::KAV40, 9);
    // A field the model does not use differs: not a difference of the set.
    const std::string same =
        save("same.kav", DeviceModel::KAV40, 9, [](auto& v) { v.do1Function = 3; });
    const CtlRun equal = kavctl({"diff", a, same});
    EXPECT_EQ(equal.exitCode, 0);
    EXPECT_EQ(equal.out, "");

    // Both fields belong to rows that apply with options 9, unlike do1Function above. 1001 is one
    // past the limit of 0137, so the diff row has to carry the same range mark as show.
    const std::string b = save("b.kav", DeviceModel::KAV40, 9, [](auto& v) {
        v.heaterBreakAlarm = 2;
        v.scaleLow = 1001;
    });
    const CtlRun run = kavctl({"diff", a, b});
    EXPECT_EQ(run.exitCode, 1);
    std::istringstream lines(run.out);
    std::string header, first, second, rest;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    // The fourth read must fail: two changed fields give the header and two rows, with nothing
    // after them.
    EXPECT_FALSE(std::getline(lines, rest)) << run.out;
    EXPECT_NE(header.find(a), std::string::npos);
    EXPECT_NE(header.find(b), std::string::npos);
    EXPECT_EQ(first, "0127  ﾋｰﾀ断線警報               0 AL1                             2 non");
    EXPECT_EQ(second,
              "0137  ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ下限      0 × 0.1%                      1001 × 0.1% !out "
              "of range 0..1000");
}

TEST_F(SetFiles, DiffOfTwoModelsSaysTheModelFirst) {
    const std::string a = save("a.kav", DeviceModel::KAV30, 1);
    // The KAV30 has 013D and no 0128, the KAV30E the reverse. A row that only one side has shows
    // "(does not apply)" in the other column instead of a value.
    const std::string b = save("b.kav", DeviceModel::KAV30E, 1);
    const CtlRun run = kavctl({"diff", a, b});
    EXPECT_EQ(run.exitCode, 1);
    std::istringstream lines(run.out);
    std::string header, model, next;
    std::getline(lines, header);
    std::getline(lines, model);
    std::getline(lines, next);
    EXPECT_EQ(model, "model                      KAV30                             KAV30E");
    // a's rows first, then the rows only b's model has.
    EXPECT_EQ(next,
              "013D  制御入力レンジ            0 ﾘﾆｱ                        (does not apply)");
    EXPECT_TRUE(hasLine(
        run.out, "0128  制御入力ｽｹｰﾙ下限     (does not apply)                       0 × 0.1%"))
        << run.out;
}

TEST_F(SetFiles, UnreadableFilesGiveTwoAndTheToolsWords) {
    const std::string good = save("good.kav", DeviceModel::KAV40, 0);
    const std::string bad = folder.path() + "/bad.kav";
    // This file can be opened but holds no valid set, which separates the message about bad data
    // from the one about a file that cannot be opened.
    std::ofstream(bad, std::ios::binary) << std::string(121, '\0');
    const std::string missing = folder.path() + "/missing.kav";
    // The cases put the unreadable file first, second and in both places of diff. With two of
    // them, standard error has one prefixed line for each, while the JSON document joins both
    // texts with an escaped newline and drops the "kavctl: " prefix.
    const struct {
        std::vector<std::string> args;
        std::string err;
        std::string out;  // with --json, the error as a document
    } cases[] = {
        {{"show", missing}, "kavctl: " + missing + ": ﾌｧｲﾙを開けません\n", ""},
        {{"show", bad}, "kavctl: " + bad + ": ﾌｧｲﾙﾃﾞｰﾀが不正です\n", ""},
        {{"diff", good, bad}, "kavctl: " + bad + ": ﾌｧｲﾙﾃﾞｰﾀが不正です\n", ""},
        {{"diff", "--json", missing, good},
         "kavctl: " + missing + ": ﾌｧｲﾙを開けません\n",
         "{\"error\":\"" + missing + ": ﾌｧｲﾙを開けません\",\"exitCode\":2}\n"},
        {{"diff", missing, "--json", bad},
         "kavctl: " + missing + ": ﾌｧｲﾙを開けません\nkavctl: " + bad + ": ﾌｧｲﾙﾃﾞｰﾀが不正です\n",
         "{\"error\":\"" + missing + ": ﾌｧｲﾙを開けません\\n" + bad +
             ": ﾌｧｲﾙﾃﾞｰﾀが不正です\",\"exitCode\":2}\n"},
        {{"show", "--json", bad},
         "kavctl: " + bad + ": ﾌｧｲﾙﾃﾞｰﾀが不正です\n",
         "{\"error\":\"" + bad + ": ﾌｧｲﾙﾃﾞｰﾀが不正です\",\"exitCode\":2}\n"},
        // Parsing stops at the bad value, before it reaches --json.
        {{"show", "--bogus", bad, "--json"},
         "kavctl: unknown option --bogus (see kavctl --help)\n",
         "{\"error\":\"unknown option --bogus (see kavctl --help)\",\"exitCode\":2}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CtlRun run = kavctl(c.args);
        // Status 2 keeps a comparison that could not be made apart from 1, which means both sets
        // were read and differ.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// A file name is outside input: on a terminal its control characters show as escapes, never
// as a cursor move, a colour or a line of output of its own; JSON keeps the name as it is.
TEST_F(SetFiles, ControlCharactersOfFileNamesAreEscapedInText) {
    // The newline followed by "file     b" imitates the first line that show prints, so a raw name
    // could pass for a second heading. The bytes c2 9b are U+009B, a control character beyond
    // ASCII that a test for bytes below 0x20 would miss.
    const std::string name = "a\x1b[2J\nfile     b\t\xc2\x9b.kav";
    const std::string shown = "a\\x1b[2J\\nfile     b\\t\\u009b.kav";
    const std::string path = save(name, DeviceModel::KAV30, 1);
    const std::string other = save("other.kav", DeviceModel::KAV30, 0);
    const std::string missing = folder.path() + "/" + name + ".gone";

    const CtlRun show = kavctl({"show", path});
    // Cutting at the first newline tests the newline of the name too: printed raw, it would end
    // this line after "[2J".
    EXPECT_EQ(show.out.substr(0, show.out.find('\n')), "file     " + folder.path() + "/" + shown);
    const CtlRun diff = kavctl({"diff", path, other});
    EXPECT_NE(diff.out.find(folder.path() + "/" + shown + " "), std::string::npos) << diff.out;
    const CtlRun gone = kavctl({"show", missing});
    EXPECT_EQ(gone.err, "kavctl: " + folder.path() + "/" + shown + ".gone: ﾌｧｲﾙを開けません\n");
    // The folder "no" does not exist, so the output file cannot be created and the name given to
    // -o appears in an error message.
    const CtlRun read =
        kavctl({"--shared-folder", folder.path(), "read", "-o", folder.path() + "/no/" + name});
    EXPECT_EQ(read.exitCode, 2);
    EXPECT_EQ(read.err, "kavctl: cannot write " + folder.path() + "/no/" + shown +
                            ": No such file or directory\n");
    // The newline is not searched for, since it also ends the tool's own lines; the exact
    // comparisons above cover it.
    for (const CtlRun* run : {&show, &diff, &gone, &read}) {
        for (const char control : {'\x1b', '\t', '\r'}) {
            EXPECT_EQ((run->out + run->err).find(control), std::string::npos);
        }
        EXPECT_EQ((run->out + run->err).find("\xc2\x9b"), std::string::npos);
    }

    const CtlRun json = kavctl({"show", "--json", path});
    EXPECT_EQ(json.out.rfind(
                  "{\"file\":\"" + folder.path() + "/a\\u001b[2J\\nfile     b\\t\xc2\x9b.kav\"", 0),
              0u)
        << json.out;
}

TEST_F(SetFiles, JsonOfShowAndDiffCarriesLabelsMeaningsAndDifferences) {
    // The quote and the backslash are the two printable characters that JSON has to escape.
    const std::string path = folder.path() + "/say \"hi\"\\.kav";
    model::ParameterValues v;
    model::resetToDefaults(v, DeviceModel::KAV30);
    // The KAV30 takes its option from currentDetectOption, not from optionFlags; the 1 comes out
    // as word 1 with bit 1 on.
    v.currentDetectOption = 1;
    v.heaterBreakAlarm = 1;
    ASSERT_TRUE(model::writeParameterFile(path, v, DeviceModel::KAV30));

    const CtlRun show = kavctl({"show", "--json", path});
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_EQ(show.out.rfind("{\"file\":\"" + folder.path() +
                                 "/say \\\"hi\\\"\\\\.kav\","
                                 "\"model\":\"KAV30\",\"options\":{\"word\":1,\"bits\":[{\"bit\":1,"
                                 "\"name\":\"出力電流検出機能\",\"on\":true}]},\"parameters\":[",
                             0),
              0u)
        << show.out;
    // Meanings depend on the model: 1 is "non" here, where the range ends at 1, while the KAV40
    // row in the diff test has "non" at 2.
    EXPECT_NE(show.out.find("{\"register\":\"0127\",\"label\":\"ﾋｰﾀ断線警報\",\"value\":1,"
                            "\"meaning\":\"non\",\"min\":0,\"max\":1,\"inRange\":true,"
                            "\"answered\":true,\"caption\":\"警報割付 ﾋｰﾀ断線\",\"unit\":\"\"}"),
              std::string::npos)
        << show.out;
    // A number carries the unit its form prints beside it.
    EXPECT_NE(show.out.find("{\"register\":\"012E\",\"label\":"), std::string::npos);
    EXPECT_NE(show.out.find("\"caption\":\"電流ﾘﾐｯﾀ\",\"unit\":\"%\"}"), std::string::npos)
        << show.out;
    EXPECT_EQ(show.out.back(), '\n');
    // The only newline is the last character, so the whole document is one line.
    EXPECT_EQ(std::count(show.out.begin(), show.out.end(), '\n'), 1);

    const std::string other = save("other.kav", DeviceModel::KAV30, 1);
    const CtlRun diff = kavctl({"diff", "--json", path, other});
    EXPECT_EQ(diff.exitCode, 1);
    // Model and options agree and appear as null instead of being left out, so their keys are
    // present either way.
    EXPECT_NE(diff.out.find("\"equal\":false,\"differences\":{\"model\":null,\"options\":null,"
                            "\"parameters\":[{\"register\":\"0127\",\"a\":{\"register\":\"0127\","),
              std::string::npos)
        << diff.out;
    EXPECT_NE(diff.out.find("\"unanswered\":0}}"), std::string::npos);
}

// The registers show lists, in its order.
std::vector<std::string> registersShown(const std::string& showText) {
    std::vector<std::string> registers;
    for (const std::string& line : linesOf(showText)) {
        // The size test comes first because the checks read the first six characters. The cast is
        // needed since isxdigit is undefined for negative values, which the bytes of Japanese text
        // can be. The file, model and options lines drop out because their first four letters are
        // not all hexadecimal.
        const bool hex = line.size() > 6 && std::all_of(line.begin(), line.begin() + 4, [](char c) {
                             return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                         });
        if (hex && line.compare(4, 2, "  ") == 0) registers.push_back(line.substr(0, 4));
    }
    return registers;
}

TEST_F(SetFiles, CsvHoldsTheRowsShowListsWithCaptionsAsOnTheForm) {
    const struct {
        DeviceModel model;
        std::uint16_t options;
        void (*change)(model::ParameterValues&);
        std::vector<std::string> lines;
    } cases[] = {
        {DeviceModel::KAV40,
         15,
         [](model::ParameterValues& v) {
             // -1 on the current limiter is a code, so its line has the meaning VR1 and no unit,
             // while 100 in the KAV30 case has the unit % and no meaning. 1001 exceeds 1000 and
             // gives false in the last column.
             v.fuseBlownAlarm = 1;
             v.currentLimiter = -1;
             v.scaleLow = 1001;
         },
         {"0122,警報割付 ﾋｭｰｽﾞ溶断,ﾋｭｰｽﾞ溶断警報,1,,AL2,0,2,true",
          "012C,ｽﾛｰｱｯﾌﾟ,ｽﾛｰｱｯﾌﾟ時間,10,× 0.1sec,,0,999,true",
          "012E,電流ﾘﾐｯﾀ,電流ﾘﾐｯﾀ,-1,,VR1,-3,120,true",
          "0133,起動時リミッタ 出力リミッタ,起動時ﾘﾐｯﾀ,200,× 0.1%,,0,1000,true",
          "0137,ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ 下限値,ｱﾅﾛｸﾞ出力ｽｹｰﾘﾝｸﾞ下限,1001,× 0.1%,,0,1000,false",
          "013F,電源瞬停 対応機能,電源瞬停対応機能,1,,ON,0,1,true"}},
        {DeviceModel::KAV30,
         1,
         nullptr,
         {"012C,変化率制限,変化率制限,10,× 0.1sec,,0,999,true",
          "012E,電流ﾘﾐｯﾀ,電流ﾘﾐｯﾀ,100,%,,-2,120,true",
          "013D,制御入力,制御入力レンジ,0,,ﾘﾆｱ,0,6,true"}},
        {DeviceModel::KAV30E,
         0,
         nullptr,
         {"0128,制御入力ｽｹｰﾘﾝｸﾞ 下限値,制御入力ｽｹｰﾙ下限,0,× 0.1%,,0,200,true",
          "012D,ｽﾛｰﾀﾞｳﾝ,ｽﾛｰﾀﾞｳﾝ時間,10,× 0.1sec,,0,999,true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(model::modelName(c.model)));
        const std::string path = save("set.kav", c.model, c.options, c.change);
        const CtlRun csv = kavctl({"show", "--csv", path});
        EXPECT_EQ(csv.exitCode, 0) << csv.err;
        const std::vector<std::string> lines = linesOf(csv.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "register,caption,label,value,unit,meaning,min,max,in_range");
        for (const std::string& line : c.lines) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
        std::vector<std::string> registers;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // Nine columns give eight commas. The count relies on no field containing a comma,
            // because a quoted one would be counted as well.
            EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 8) << lines[i];
            registers.push_back(lines[i].substr(0, 4));
        }
        // Comparing the lists in order ties the CSV to the text form: a row missing from one of
        // them, or moved, fails here.
        EXPECT_EQ(registers, registersShown(kavctl({"show", path}).out));
        // With --bom the same text after the mark; without it no mark.
        EXPECT_EQ(csv.out.substr(0, 8), "register");
        EXPECT_EQ(kavctl({"show", "--csv", "--bom", path}).out, "\xEF\xBB\xBF" + csv.out);
    }
    // --bom applies to CSV output; without --csv it is a usage error.
    EXPECT_EQ(kavctl({"show", "--bom", save("set.kav", DeviceModel::KAV40, 0)}).exitCode,
              exitUsage);
}

// Output into a full device is a file error, not a result: every command that prints its
// result says so and exits 2, whatever status the result itself would have had.
TEST_F(SetFiles, OutputIntoAFullDeviceGivesTwo) {
    const std::string a = save("a.kav", DeviceModel::KAV40, 15);
    const std::string b = save("b.kav", DeviceModel::KAV30, 1);
    // Their own statuses would differ: a against b gives 1 and a against itself gives 0. Both have
    // to become exitUsage here.
    const std::vector<std::string> cases[] = {
        {"show", a},    {"show", "--csv", a},     {"show", "--json", a},
        {"diff", a, b}, {"diff", "--json", a, a}, {"--help"},
        {"ports"},      {"monitor", "--help"},    {"scan", "--help"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front() + " " + args[args.size() > 1 ? 1 : 0]);
        // /dev/full can be opened, but writes to it fail for lack of space. The stream buffers, so
        // a short text may fail only on the flush, and a command that checked earlier would miss
        // it.
        std::ofstream full("/dev/full");
        ASSERT_TRUE(full.is_open());
        std::ostringstream err;
        EXPECT_EQ(runKavctl(args, full, err), exitUsage);
        EXPECT_EQ(err.str(), "kavctl: cannot write the output\n");
    }
    // The loop above passes a stream to runKavctl; this run goes through the shell, with the
    // program's real standard output on the full device.
    const std::string command =
        std::string(KAVCTL_PATH) + " show --json '" + a + "' >/dev/full 2>/dev/null";
    const int status = std::system(command.c_str());
    // system returns a wait status, and WEXITSTATUS has a meaning only once WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), exitUsage);
}

TEST_F(SetFiles, ReportWithoutAPdfDrawerOrOfAnUnreadableFileGivesTwo) {
    const std::string good = save("good.kav", DeviceModel::KAV40, 0);
    const std::string pdf = folder.path() + "/out.pdf";
    const CtlRun noDrawer = kavctl({"report", good, "-o", pdf});
    EXPECT_EQ(noDrawer.exitCode, 2);
    EXPECT_NE(noDrawer.err.find("cannot draw PDF"), std::string::npos) << noDrawer.err;
    EXPECT_FALSE(std::filesystem::exists(pdf));

    int drawn = 0;
    // This drawer would succeed if called, so a count of 0 shows that the unreadable set ended the
    // report before any drawing.
    const auto drawer = [&](const report::ParameterReport&) -> std::optional<std::string> {
        ++drawn;
        return "%PDF";
    };
    std::ostringstream out, err;
    EXPECT_EQ(runKavctl({"report", folder.path() + "/missing.kav", "-o", pdf}, out, err, drawer),
              2);
    EXPECT_EQ(err.str(), "kavctl: " + folder.path() + "/missing.kav: ﾌｧｲﾙを開けません\n");
    EXPECT_EQ(drawn, 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// Members stay in the order given (scripts and readers see "file" first), and a byte that is not
// UTF-8 becomes U+FFFD (one for each byte that cannot start or continue a sequence), so the line
// always parses back.
TEST(JsonOutput, KeepsTheOrderEscapesControlsAndReplacesBytesThatAreNotUtf8) {
    // ff can start nothing, and c3 lacks its continuation because "(" follows: two replacements
    // around a kept bracket. e0 80 80 is an overlong form and ed a0 80 a surrogate, so their six
    // bytes are replaced one by one.
    const std::string text("a\\b\n\t\x01\x1b ﾎﾟﾃﾝｼｮ \xff\xc3(\xe0\x80\x80\xed\xa0\x80\"");
    std::ostringstream out;
    // Sorted keys would put list first, then n, then z, so the expected text holds only if
    // insertion order is kept.
    printJson(out, Json{{"z\"", text}, {"n", -5}, {"list", {true, nullptr, Json::object()}}});
    const std::string fffd = "\xef\xbf\xbd";
    EXPECT_EQ(out.str(), "{\"z\\\"\":\"a\\\\b\\n\\t\\u0001\\u001b ﾎﾟﾃﾝｼｮ " + fffd + fffd + "(" +
                             fffd + fffd + fffd + fffd + fffd + fffd +
                             "\\\"\",\"n\":-5,\"list\":[true,null,{}]}\n");
    const Json back = Json::parse(out.str());
    EXPECT_EQ(back.begin().key(), "z\"");
    // The first 27 bytes are those before ff: 8 up to and including the first space, 18 for six
    // characters of three bytes, and one more space. What follows contains replaced bytes and
    // cannot equal the input.
    EXPECT_EQ(back["z\""].get<std::string>().substr(0, 27), text.substr(0, 27));
}

}  // namespace
}  // namespace kav::cli
