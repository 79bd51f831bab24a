/*
 * Supplies the words of kavctl's help, one CommandHelp for each command and one for kavctl itself,
 * built anew at each call. The four strings go in by position: summary, usage, description,
 * footer. Paragraphs that several commands share stand once at the top and are joined into the
 * footers, and the monitor's row keys come from its own table. Descriptions and footers are
 * printed with the line breaks they have here, so they are broken by hand; a description ends
 * without a newline and a footer with one, as the layout that joins them expects.
 */
#include "cli/command_help.h"

#include <vector>

#include "cli/wrapped_list.h"
#include "monitor/monitor_layout.h"

namespace kav::cli {

namespace {

// Said of every command that serves a line of regulators.
const char* const lineOutput =
    R"~(Output (UTF-8): the progress texts, the tool's messages and its result text; control
characters of file names show as escapes (\n, \x1b). An address where no known model
answered the model request is reported as such, in place of a result text naming a model.
With several addresses the port is opened once and the devices are served one after the
other; one that does not answer does not stop the others. A summary lists each address
with its exit status; the exit status is the highest of theirs.
)~";

// The monitor's row keys as its CSV header and JSON lines name them, from the one layout.
std::string rowKeys() {
    // Read from the table at run time, so a row added there appears in the help without a change
    // here. Terminator entries are skipped; the other keys keep the table's order.
    std::vector<std::string> keys;
    for (const monitor::MonitorEntry& row : monitor::monitorTable) {
        if (!row.isTerminator()) keys.emplace_back(row.key);
    }
    return wrappedList("  ", keys);
}

// Goes into the footers of write, verify, show and diff. It begins without a blank line, so it
// follows lineOutput directly, and ends with a newline, so the text after it needs only one more
// newline for a blank line.
const char* const jsonFailure =
    R"~(With --json a run that ends with status 2 or 3 prints {"error": TEXT, "exitCode": STATUS}
instead of the document.
)~";

}  // namespace

// The summary is empty because it is the text a command has in kavctl's list, and kavctl does not
// list itself. Seven blanks put the later usage lines under the first, as "Usage: " is seven
// characters long. The exit statuses summed up here are told again in the commands' own footers,
// so a change to one has to be made in both places.
CommandHelp kavctlHelp() {
    return {
        "",
        "kavctl COMMAND [OPTIONS] [FILE...]\n"
        "       kavctl COMMAND --help\n"
        "       kavctl --help | --version",
        R"~(Reads the whole parameter set from a KAV40, KAV30 or KAV30E regulator, or writes one
parameter file into it, exactly as the tool's Read and Write commands do; checks a
regulator against a file; shows, compares and prints parameter files; watches a line's
live values, finds the regulators on a line and maps the COM ports.)~",
        R"~(kavctl COMMAND --help lists the command's options and exit statuses. A command's options
may also come before it (kavctl --port 3 read). The line settings come from KavTool.ini in
the shared folder (/var/lib/kavtool); the line options override them for one run only, and
the file is never changed. Options also take the form --name=VALUE.

Output (UTF-8): the progress texts, the tool's messages and its result text; control
characters of file names show as escapes (\n, \x1b).
Exit status: 0 success (verify: the device holds the file's set; diff: the files hold
the same set); 1 the transfer failed, was refused or left rows without a normal reply
(verify: the device differs or its read was incomplete; write --verify: the same of
the read-back; diff: the sets differ); 2 usage or file error (read -o FILE is checked
before the port is opened), also when the output cannot be written (a full disk); 3 the
port could not be opened; 4 the transfer succeeded but the communication log could not
be written. A failed transfer gives 1 whatever became of its log. With several
addresses the exit status is the highest of theirs.
)~"};
}

// lineOutput is a plain pointer, so it becomes a std::string before a literal can be joined to it.
// That literal opens with a newline, which leaves a blank line before the exit statuses.
// jsonFailure is not joined in, as the parser gives read no --json option.
CommandHelp readHelp() {
    return {
        "identify the connected regulator and read all its parameters",
        "kavctl read [OPTIONS] [-o FILE.kav]",
        R"~(Identifies the connected regulator and reads all its parameters, exactly as the tool's
Read command does: the same frames and waits, the communication log written as for a Read.)~",
        std::string(lineOutput) + R"~(
Exit status: 0 success; 1 the read failed, or left the option query or rows without a
normal reply (then nothing is saved); 2 usage error, or FILE.kav (checked before the
port is opened) or the output cannot be written; 3 the port could not be opened; 4 the read
succeeded but the communication log could not be written.
)~"};
}

// The usage puts [--json] inside the brackets of [--verify] because the parser accepts --json only
// together with it. Status 1 covers the write and the read-back alike, while 4 is kept for a write
// that succeeded.
CommandHelp writeHelp() {
    return {"check the regulator against a parameter file, then write the file into it",
            "kavctl write [OPTIONS] [--verify [--json]] FILE.kav",
            R"~(Checks that the regulator has the file's model, options and control input kind, then
writes the file's values into it, exactly as the tool's Write command does.)~",
            std::string(lineOutput) + jsonFailure + R"~(
Exit status: 0 success; 1 the write was refused, failed or left rows without a normal
reply (--verify: the read-back differs from the file or was incomplete); 2 usage or
file error, or the output cannot be written; 3 the port could not be opened; 4 the
write succeeded but the communication log could not be written. A failed write gives 1
whatever became of its log.
)~"};
}

// Verify reads as read does but shares its status 1 between two outcomes, a device that differs
// and a read that was incomplete; the printed text has to tell them apart. Its --json needs no
// other option, unlike write's.
CommandHelp verifyHelp() {
    return {
        "compare the regulator with a parameter file, writing nothing",
        "kavctl verify [OPTIONS] [--json] FILE.kav",
        R"~(Reads the regulator exactly as read does (same frames and waits, the communication log
written as for a read), writes nothing to it, and compares its model, options and every
parameter that applies with the file; prints the differences as diff does.)~",
        std::string(lineOutput) + jsonFailure + R"~(
Exit status: 0 the device holds the file's set; 1 the device differs or its read was
incomplete; 2 usage or file error, or the output cannot be written; 3 the port could
not be opened; 4 the device holds the file's set but the communication log could not
be written.
)~"};
}

// lineOutput is left out because show works on a file and takes no line options. The bar between
// --json and --csv says that they exclude each other, which the parser enforces.
CommandHelp showHelp() {
    return {"what a parameter file holds: model, options and every parameter",
            "kavctl show [--json | --csv] FILE.kav",
            R"~(Prints the file's model, its options (which are on) and one line per parameter that
applies: register, label, value with its unit ("× 0.1%"), the meaning of a choice
("4-20mA", "AL2", ...); a value outside the parameter's range is flagged
"!out of range LOW..HIGH".)~",
            std::string(jsonFailure) + R"~(
Exit status: 0 shown; 2 usage error, or the file cannot be read, or the output cannot
be written.
)~"};
}

// -o stands without brackets because the parser refuses a report without it. The second usage line
// is indented by the 21 characters of "Usage: kavctl report ", so that it goes on under FILE.kav.
// There is no status 1, 3 or 4: nothing is compared and no port is opened.
CommandHelp reportHelp() {
    return {
        "a parameter file as the tool's report: an A4 PDF",
        "kavctl report FILE.kav -o FILE.pdf [--site TEXT] [--tag TEXT] [--engineer TEXT]\n"
        "                     [--comment TEXT] [--stamps]",
        R"~(Writes the file's set as the tool's "ﾚﾎﾟｰﾄ出力..." prints it: an A4 PDF with the date,
the file's name, the file's full path as where the values came from, model and options,
and every parameter that applies with its caption as on the form, value, unit, meaning
and register; a value not read prints as "----". No display is needed. The PDF is
written through a temporary file, so a failure leaves an existing FILE.pdf as it was.)~",
        R"~(Exit status: 0 written; 2 usage error, the file cannot be read or FILE.pdf cannot be
written.
)~"};
}

// The ~ in the raw literal's delimiters is needed here: the text has "(does not apply)" in quotes,
// and with plain delimiters its closing parenthesis and quote would end the literal. A and B are
// the files in the order of the command line.
CommandHelp diffHelp() {
    return {"compare two parameter files", "kavctl diff [--json] A.kav B.kav",
            R"~(Prints the model and options when they differ, then each parameter that differs, A's
value beside B's as show prints them; "(does not apply)" where a row is not part of that
set.)~",
            std::string(jsonFailure) + R"~(
Exit status: 0 the files hold the same set; 1 the sets differ; 2 usage error, or a file
cannot be read, or the output cannot be written.
)~"};
}

// There are two usage lines because the parser refuses --json beside --assign or --unassign: the
// first form shows the map, the second changes it. Dots after a bracket mean that the option may
// be repeated. The serial devices count from 0 and the COM numbers from 1, so COM1 falls back to
// /dev/ttyS0 and COM24 to /dev/ttyS23.
CommandHelp portsHelp() {
    return {"where COM1..COM24 lead and the serial devices present; change the COM links",
            "kavctl ports [--shared-folder DIR] [--json]\n"
            "       kavctl ports [--shared-folder DIR] [--assign N=PATH]... [--unassign N]...",
            R"~(Shows where COM1..COM24 lead (the network line in DIR/ports/comN.net when there is
one, else DIR/ports/comN when that link exists, else /dev/ttyS<N-1>) and whether a
device is there (a network line is not contacted), then the serial devices present with
their stable paths (/dev/serial/by-id/... where the system has one), kernel names and
what the system knows of them (vendor, product, serial number).)~",
            R"~(Exit status: 0 done; 1 a change was refused (the reason is printed); 2 usage error,
also when --assign names a folder, a device that is no serial line or a malformed
network line, or when the output cannot be written.
)~"};
}

// The text explains the order of the search because of what silence costs: with the default
// addresses 1..99, a line setting at which nothing answers takes 99 reply timeouts, and the next
// such setting as many again. Status 1 is kept for a scan that ran and found nothing; a line lost
// on the way gives 3.
CommandHelp scanHelp() {
    return {
        "find the regulators on a line", "kavctl scan [OPTIONS]",
        R"~(Finds the regulators on a line whose address or line settings are not known. For each
line setting and each address it sends the identification reads the Read command
starts with, and on a reply the option query; it only reads, never writes. The line
setting and address of KavTool.ini come first, so the usual case is found at once. A
silent address costs one reply timeout; after a reply the line rests 100 ms, as between
the rows of a read. Over a raw TCP line (tcp://) the server fixes the line setting: the
addresses are asked once, at the setting of KavTool.ini, which stands for the
server's, and the progress output says so.)~",
        R"~(Each answer is printed as it comes: "found" with address, model and line setting
the first time a regulator answers ("late" when it answered only after the reply
timeout: a longer --timeout reaches it), "also" at each further setting it answers at.
The summary counts regulators: one entry each with the setting it was first found at,
its options named as show names them, and the other settings it answered at; --json
gives one object each, with "settings" listing them all. Only a whole frame of the
address asked counts as its answer (a refusal too); other bytes are noise: the address
is asked once more, and addresses whose answers stayed disturbed are named after the
summary. The scan stays on the device it started on: when the line goes away or the
port leads elsewhere for the next setting, it stops and says so.
Exit status: 0 something answered; 1 nothing answered; 2 usage error, or the output
cannot be written; 3 the port could not be opened, or the line was lost during the
scan.
)~"};
}

// The footer is joined at run time, with the keys from rowKeys between two literals; as rowKeys
// returns a std::string, the first literal can be joined to it directly. The second opens with
// newlines that set the exit statuses apart from the keys. The text holds "(1/2)" in quotes, so
// the raw literals need their ~ here too. The columns under "Output on stdout" are aligned by hand
// and printed as they stand. In the example of three regulators, each has its turn every 3 x 200 =
// 600 ms.
CommandHelp monitorHelp() {
    return {
        "watch the regulators' live values as the tool's monitor window does",
        "kavctl monitor [OPTIONS]",
        R"~(Watches the regulators on a line as the tool's monitor window does: each is identified
with the window's start-up reads, then one register is read every 200 ms in the window's
row order, decoded and shown with the window's texts ("xxxx" not read, "----" below the
display limit, "LLLL"/"HHHH" out of range) and lamps. With several addresses
(--address 1-3) the 200 ms ticks go to one regulator after the other, so each one's
rows come round as in the window, n times slower (three regulators: every 3 x 200 ms).
A regulator that stops answering is shown as "応答なし" and asked again in each of its
turns; when it answers again it is identified again. The others go on. When the line
itself goes (the adapter pulled out, the device gone, its COM link removed or pointed
elsewhere), that is said on stderr ("line lost on COM3; ...") and the same device is
opened again half a second later, then at doubling waits up to 10 s, never another one;
meanwhile every regulator is taken as not answering. Once it is back ("line back on
COM3") each regulator is identified anew.)~",
        R"~(Output on stdout:
  a terminal        a table redrawn in place after each cycle: one column per regulator
                    with its model line and the window's rows and lamps (O lit, _ dark);
                    as many regulators beside each other as the terminal's width takes,
                    the next ones in blocks below, those its height does not take on
                    screens shown in turn for 5 s each (the heading says "(1/2)"); no
                    line wraps, and a resized terminal gets the table drawn anew
  not a terminal    a CSV header line, then a line per regulator each time all its rows
                    were read once more (one cycle)
  --json            the same lines as JSON objects: {"time", "address", "model",
                    "answering", "rows": {"output": {"text", "value"}, ...}}, and
                    {"time", "line": "lost" or "back", "port"} when the line goes or
                    comes back
A lost line shows in the table's heading as "回線が切断されました", and in the CSV as a
line per regulator not answering; every --record sample of the gap is written, as not
answering.
Each line holds the local time in ISO 8601 with its offset (2026-12-15T21:30:00.200+09:00),
the address, the model line ("KAV40 - V-FB", "KAV30", "??"; empty/null before any
answer), whether it answers, and for each row (its key below) the text the window shows
and the register's value as read. A value with no normal reply, and a row the model does
not have, is empty in CSV and null in JSON (its text too when the model does not have the
row); never a stand-in number. The rows' keys, in the window's order:
)~" + rowKeys() +
            R"~(

Exit status: 0 the run ended as asked (the duration passed, or SIGINT/SIGTERM); 1 no
regulator answered the identification at the start; 2 usage error, or FILE.csv cannot
be created, or the output cannot be written (the run ends there); 3 the port could not
be opened; 4 writing FILE.csv failed during the run (the run ends there).
)~"};
}

}  // namespace kav::cli
