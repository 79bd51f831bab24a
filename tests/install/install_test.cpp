// The tool as `cmake --install` and its Debian package lay it out, checked in temporary folders:
// nothing here installs into the system or touches /var/lib/kavtool.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QMimeDatabase>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/parameter_file.h"
#include "model/working_paths.h"
#include "support/scripted_messages.h"
#include "support/temp_folder.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// status stays -1 when popen gives no pipe or the shell does not exit normally, so a comparison
// with 0 fails in those cases too.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

// Reads the pipe to its end before collecting the status, so a command with much output cannot
// block on a full pipe. The appended redirection binds to the last command only if several are
// joined in one string.
Outcome run(const std::string& command) {
    Outcome result;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        std::array<char, 4096> buffer;
        // fread returns 0 at the end of the output, which ends the loop; a short last chunk is
        // appended by its length n, not by the buffer's size.
        while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
            result.output.append(buffer.data(), n);
        }
        // pclose waits for the shell and returns a wait status, not the exit code itself: an exit
        // code of 9 has to be unpacked by WEXITSTATUS, and a shell ended by a signal has none and
        // gives -1.
        const int status = ::pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

// Between single quotes the shell leaves spaces, double quotes and $ alone, so a whole script can
// be handed on unexpanded. The text must hold no single quote itself, since that would end the
// quoting.
std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// search or comparison in the caller.
std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::vector<std::string> iconSizes{"16", "22", "24", "32", "48", "64", "128", "256"};

// One installation for the whole suite: DESTDIR=<temp> cmake --install, prefix /usr.
class InstalledTree : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. DESTDIR is put before the prefix, so what
    // belongs in /usr/bin lands in <temp>/usr/bin. The tests share this tree: what one of them
    // adds, such as the generated mime files, is there for those that follow.
    static void SetUpTestSuite() {
        folder_ = new testing::TempFolder;
        install_ = new Outcome(run("DESTDIR=" + shellQuoted(folder_->path()) + " cmake --install " +
                               shellQuoted(KAV_BUILD_DIR) + " --prefix /usr"));
    }
    static void TearDownTestSuite() {
        delete install_;
        delete folder_;
    }
    // A fatal failure here keeps the test's body from running, so a failed installation is
    // reported with cmake's output and not as a row of missing files.
    void SetUp() override { ASSERT_EQ(install_->status, 0) << install_->output; }

    static fs::path root() { return folder_->path(); }
    // The path must be relative: usr("bin/kavctl") is <temp>/usr/bin/kavctl, but with a leading
    // slash the / operator would drop the root and point into the real system.
    static fs::path usr(const std::string& path) { return root() / "usr" / path; }

    // Static because googletest makes a new fixture object for each test, while the installation
    // is made once.
    static testing::TempFolder* folder_;
    static Outcome* install_;
};

testing::TempFolder* InstalledTree::folder_ = nullptr;
Outcome* InstalledTree::install_ = nullptr;

TEST_F(InstalledTree, ProgramsManualAndDesktopFilesAreInPlace) {
    for (const char* program : {"lib/kavtool/kavtool", "bin/kavctl", "bin/kavsim"}) {
        SCOPED_TRACE(program);
        struct stat st {};
        // stat follows links, so the next check is about the file itself; S_IXOTH asks that users
        // outside the owner and group may run it too.
        ASSERT_EQ(::stat(usr(program).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode) && (st.st_mode & S_IXOTH));
    }
    // The manual lies beside the program, not beside the link that starts it.
    EXPECT_GT(fs::file_size(usr("lib/kavtool/KavTool.pdf")), 100000u);
    // Asserted, because read_symlink throws for a path that is not a link.
    ASSERT_TRUE(fs::is_symlink(usr("bin/kavtool")));
    // A relative target is resolved from the link's own folder, so usr/bin/../lib/kavtool/kavtool
    // stays inside the temporary tree. An absolute one would lead to the system's /usr.
    EXPECT_EQ(fs::read_symlink(usr("bin/kavtool")), "../lib/kavtool/kavtool");
    EXPECT_TRUE(fs::is_regular_file(usr("share/applications/kavtool.desktop")));
    EXPECT_TRUE(fs::is_regular_file(usr("share/mime/packages/kavtool.xml")));
    for (const std::string& size : iconSizes) {
        EXPECT_TRUE(fs::is_regular_file(
            usr("share/icons/hicolor/" + size + "x" + size + "/apps/kavtool.png")))
            << size;
    }
    EXPECT_TRUE(fs::is_regular_file(usr("share/doc/kavtool/copyright")));
    // The shared folder is not part of the installed tree; the package creates it when dpkg
    // installs it.
    EXPECT_FALSE(fs::exists(root() / "var"));
}

// The service template as installed, with its user and example configuration, passes
// systemd-analyze verify (its ExecStart pointed at the installed kavctl, as an instance).
TEST_F(InstalledTree, MonitorServiceTemplateVerifies) {
    const fs::path unit = usr("lib/systemd/system/kavctl-monitor@.service");
    ASSERT_TRUE(fs::is_regular_file(unit));
    // In sysusers.d an m line adds a user to a group, here kavmon to dialout.
    EXPECT_NE(readText(usr("lib/sysusers.d/kavtool.conf")).find("m kavmon dialout"),
              std::string::npos);
    const std::string example = readText(usr("share/doc/kavtool/examples/monitor.conf"));
    // The leading newline ties the match to the start of a line, so a commented-out setting does
    // not count.
    EXPECT_NE(example.find("\nKAVCTL_MONITOR_OPTIONS=--port "), std::string::npos);
    // Asked only now, so that the checks above run on machines without systemd too.
    if (run("systemd-analyze --version").status != 0) {
        GTEST_SKIP() << "systemd-analyze is not installed here";
    }
    // The changed copy goes into a folder of its own and the installed unit stays as it was.
    testing::TempFolder units;
    std::string text = readText(unit);
    const std::string program = "/usr/bin/kavctl";
    const std::size_t at = text.find("ExecStart=" + program);
    ASSERT_NE(at, std::string::npos);
    // "ExecStart=" is 10 characters long, so only the program's path is replaced and its arguments
    // stay. The verification looks for the program on disk, and /usr/bin/kavctl need not exist on
    // this machine.
    text.replace(at + 10, program.size(), usr("bin/kavctl").string());
    // The text between @ and .service is the instance name, here line3; a bare template has none
    // to fill in.
    const std::string instance = units.file("kavctl-monitor@line3.service");
    // The unnamed stream is destroyed at the end of this statement, which writes the file out
    // before systemd-analyze reads it.
    std::ofstream(instance) << text;
    const Outcome verify = run("systemd-analyze verify --man=no " + shellQuoted(instance));
    EXPECT_EQ(verify.status, 0) << verify.output;
    // Remarks that leave the status at 0 fail the test as well.
    EXPECT_EQ(verify.output, "");
}

// Each program's page, gzipped, renders without a complaint from man and names its program
// where the index of manual pages looks for it.
TEST_F(InstalledTree, ManualPagesRenderCleanly) {
    for (const std::string program : {"kavtool", "kavctl", "kavsim"}) {
        SCOPED_TRACE(program);
        const fs::path page = usr("share/man/man1/" + program + ".1.gz");
        ASSERT_TRUE(fs::is_regular_file(page));
        // Width and encoding are fixed so that the result does not depend on the terminal or
        // locale; -l takes the path as a file instead of searching the manual's folders.
        const Outcome shown =
            run("MANWIDTH=80 man --warnings -E UTF-8 -l " + shellQuoted(page.string()));
        EXPECT_EQ(shown.status, 0) << shown.output;
        EXPECT_EQ(shown.output.find("warning"), std::string::npos) << shown.output;
        // A placeholder still in the text would mean that the page was installed without its
        // version filled in.
        EXPECT_EQ(shown.output.find("@PROJECT_VERSION@"), std::string::npos);
        // How mandb and whatis read the page's NAME line.
        const Outcome name = run("lexgrog " + shellQuoted(page.string()));
        // lexgrog prints the page's path, a colon and then the quoted name and description.
        // Matching from the colon and quote keeps the program's name in the path from passing for
        // the one in the page.
        EXPECT_NE(name.output.find(": \"" + program + " - "), std::string::npos) << name.output;
    }
}

TEST_F(InstalledTree, DesktopEntryIsValidAndOpensParameterFiles) {
    const fs::path entry = usr("share/applications/kavtool.desktop");
    const Outcome validate = run("desktop-file-validate " + shellQuoted(entry.string()));
    EXPECT_EQ(validate.status, 0);
    EXPECT_EQ(validate.output, "");
    const std::string text = readText(entry);
    // A newline at both ends demands the whole line exactly; entries without the closing one, such
    // as Categories, are checked only for their presence. The MimeType is the one the next test
    // expects for parameter files.
    for (const char* line : {"\nName=KAV Setter\n", "\nName[ja]=", "\nExec=kavtool %f\n",
                             "\nIcon=kavtool\n", "\nCategories=",
                             "\nMimeType=application/x-kav-parameters;\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

// The file type is known by its name and, without one, by the record's own fixed words.
TEST_F(InstalledTree, ParameterFilesAreRecognisedByNameAndContent) {
    const fs::path mime = usr("share/mime");
    // With --noout xmllint prints nothing but its complaints.
    const Outcome lint = run("xmllint --noout " + shellQuoted((mime / "packages/kavtool.xml").string()));
    EXPECT_EQ(lint.status, 0) << lint.output;
    // This process's one mime database looks only here from now on; so does the update, which
    // would otherwise remark that the folder is not searched.
    setenv("XDG_DATA_DIRS", usr("share").c_str(), 1);
    // Keeps types from the user's own data folder out of the lookup. Both variables hold for the
    // rest of the process and are inherited by the commands run() starts.
    setenv("XDG_DATA_HOME", (root() / "home").c_str(), 1);
    // Compiles packages/kavtool.xml into the files that lookups read, so it has to come before the
    // database is used.
    const Outcome update = run("update-mime-database " + shellQuoted(mime.string()));
    ASSERT_EQ(update.status, 0) << update.output;
    EXPECT_EQ(update.output, "");
    ASSERT_TRUE(fs::exists(mime / "application/x-kav-parameters.xml"));

    const QMimeDatabase database;
    testing::TempFolder files;
    for (const model::DeviceModel model :
         {model::DeviceModel::KAV40, model::DeviceModel::KAV30, model::DeviceModel::KAV30E}) {
        model::ParameterValues values;
        model::resetToDefaults(values, model);
        // The same file is overwritten for each model, so each pass checks the record just
        // written.
        ASSERT_TRUE(model::writeParameterFile(files.file("set.kav"), values, model));
        const auto bytes = model::encodeParameterFile(values, model);
        const QByteArray record(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<qsizetype>(bytes.size()));
        EXPECT_EQ(database.mimeTypeForFile(QString::fromStdString(files.file("set.kav"))).name(),
                  "application/x-kav-parameters");
        // Here there are only bytes and no file name, so the type can come from the content rule
        // alone.
        EXPECT_EQ(database.mimeTypeForData(record).name(), "application/x-kav-parameters");
    }
    // The counter-check: a content rule loose enough to accept zero bytes would pass the loop
    // above but fail here.
    EXPECT_NE(database.mimeTypeForData(QByteArray(120, '\0')).name(),
              "application/x-kav-parameters");
}

// Started through the link in bin, the tool sees its own folder (the kernel resolves the link
// in /proc/self/exe) and so the manual. It runs in a mount namespace with a private /var/lib,
// so the real shared folder stays untouched; that it has created its settings file there
// shows it came up.
TEST_F(InstalledTree, ToolStartedThroughItsLinkFindsItsManual) {
    if (run("unshare --mount true").status != 0) GTEST_SKIP() << "no mount namespaces here";
    // $1 is the root of the installed tree. The exit 9 stops the script before the tool starts if
    // the private /var/lib could not be mounted. The loop waits at most 150 times 0.1 s, about 15
    // s, for the settings file. The link in /proc must be read before the kill, as it goes with
    // the process.
    const std::string script =
        "mount -t tmpfs tmpfs /var/lib && mkdir -p /var/lib/kavtool/ports || exit 9\n"
        "QT_QPA_PLATFORM=offscreen \"$1/usr/bin/kavtool\" >/dev/null 2>&1 & pid=$!\n"
        "for i in $(seq 150); do [ -e /var/lib/kavtool/KavTool.ini ] && break; sleep 0.1; done\n"
        "ls /var/lib/kavtool; echo \"exe=$(readlink /proc/$pid/exe)\"\n"
        "kill $pid; wait $pid 2>/dev/null; true\n";
    // The word sh after the script becomes its $0, which makes the root $1. The mount disappears
    // with the namespace when its last process ends.
    const Outcome started =
        run("unshare --mount sh -c " + shellQuoted(script) + " sh " + shellQuoted(root().string()));
    EXPECT_NE(started.output.find("KavTool.ini\n"), std::string::npos) << started.output;
    const std::size_t at = started.output.find("exe=");
    ASSERT_NE(at, std::string::npos) << started.output;
    // Takes what stands between "exe=" and the end of its line: for "exe=/a/b" at 0 the newline is
    // at 8, so 8 - 0 - 4 = 4 characters from position 4. If readlink failed, this is empty and the
    // comparison below fails.
    const std::string executable =
        started.output.substr(at + 4, started.output.find('\n', at) - at - 4);
    EXPECT_EQ(executable, usr("lib/kavtool/kavtool").string());

    testing::ScriptedMessages messages;
    // Uses the path read from the running process, so the manual is looked up from where the
    // kernel says the program lies.
    const model::WorkingPaths paths =
        model::resolveWorkingPaths(executable, root().string(), messages);
    EXPECT_EQ(paths.manualPath, usr("lib/kavtool/KavTool.pdf").string());
    EXPECT_TRUE(fs::is_regular_file(paths.manualPath));
}

// The Debian package, built from the tree with CPack.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testing::TempFolder;
        // KAV_BUILD_DIR has to be a string literal, as it is joined to the file name at compile
        // time. -B sends the package to the temporary folder.
        build_ = new Outcome(run("cpack --config " + shellQuoted(KAV_BUILD_DIR "/CPackConfig.cmake") +
                             " -B " + shellQuoted(folder_->path())));
        // The name is worked out from toolVersion and not searched for, so a package built with
        // another version fails the existence check in SetUp.
        deb_ = folder_->file("kavtool_" + std::string(model::toolVersion) + "_amd64.deb");
    }
    static void TearDownTestSuite() {
        delete build_;
        delete folder_;
    }
    void SetUp() override {
        // Checked before the file, so that a failed build shows cpack's output.
        ASSERT_EQ(build_->status, 0) << build_->output;
        ASSERT_TRUE(fs::exists(deb_));
    }

    // dpkg-deb prints a single requested field as its bare value; the newline at the end is
    // stripped so that callers can compare for equality. If the command fails, its error text is
    // returned instead, as run() joins both streams.
    static std::string field(const char* name) {
        Outcome r = run("dpkg-deb -f " + shellQuoted(deb_) + " " + name);
        while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
        return r.output;
    }

    static testing::TempFolder* folder_;
    static Outcome* build_;
    static std::string deb_;
};

testing::TempFolder* DebianPackage::folder_ = nullptr;
Outcome* DebianPackage::build_ = nullptr;
std::string DebianPackage::deb_;

TEST_F(DebianPackage, MetadataNamesTheToolAndWhatItNeeds) {
    EXPECT_EQ(field("Package"), "kavtool");
    EXPECT_EQ(field("Version"), std::string(model::toolVersion));
    EXPECT_EQ(field("Architecture"), "amd64");
    EXPECT_EQ(field("Section"), "electronics");
    const std::string depends = field("Depends");
    // Searched as substrings, so version conditions and the order of the list do not matter.
    for (const char* package : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6",
                                "libstdc++6", "fonts-ipafont-gothic", "xdg-utils"}) {
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
    }
    EXPECT_FALSE(field("Description").empty());
}

TEST_F(DebianPackage, HoldsTheInstalledTreeAndNoSharedFolder) {
    // Each entry's path ends its line in this listing, so the newline in the names below demands
    // the complete path; a link is listed with its target after an arrow.
    const std::string contents = run("dpkg-deb -c " + shellQuoted(deb_)).output;
    for (const char* path :
         {"./usr/lib/kavtool/kavtool\n", "./usr/lib/kavtool/KavTool.pdf\n",
          "./usr/bin/kavtool -> ../lib/kavtool/kavtool\n", "./usr/bin/kavctl\n",
          "./usr/bin/kavsim\n", "./usr/share/applications/kavtool.desktop\n",
          "./usr/share/mime/packages/kavtool.xml\n",
          "./usr/share/icons/hicolor/48x48/apps/kavtool.png\n",
          "./usr/share/doc/kavtool/copyright\n", "./usr/share/doc/kavtool/changelog.gz\n",
          "./usr/share/man/man1/kavtool.1.gz\n", "./usr/share/man/man1/kavctl.1.gz\n",
          "./usr/share/man/man1/kavsim.1.gz\n"}) {
        EXPECT_NE(contents.find(path), std::string::npos) << path;
    }
    EXPECT_EQ(contents.find("./var/"), std::string::npos);
}

// Installed with dpkg into a root of its own: the shared folder appears at installation,
// outlives removal with the users' files in it, and goes with a purge.
TEST_F(DebianPackage, SharedFolderComesWithInstallStaysOnRemoveGoesOnPurge) {
    testing::TempFolder rootFolder;
    const fs::path root = rootFolder.path();
    // With --root dpkg keeps its database under this folder; an empty status file stands for a
    // system with no packages installed.
    fs::create_directories(root / "var/lib/dpkg/info");
    fs::create_directories(root / "var/lib/dpkg/updates");
    std::ofstream(root / "var/lib/dpkg/status").close();
    // The bare root has no shell to chroot into, so the package's scripts run outside it, and none
    // of the dependencies are recorded there, so they must not stop the installation. The closing
    // space lets the action be appended directly.
    const std::string dpkg = "dpkg --root=" + shellQuoted(root.string()) +
                             " --force-script-chrootless --force-depends --log=/dev/null ";

    const Outcome install = run(dpkg + "-i " + shellQuoted(deb_));
    ASSERT_EQ(install.status, 0) << install.output;
    const fs::path shared = root / "var/lib/kavtool";
    for (const fs::path& folder : {shared, shared / "ports"}) {
        SCOPED_TRACE(folder);
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask drops the file type bits. 02775 is rwxrwxr-x with the set-group-ID bit, through
        // which new files in the folder take its group, dialout, whoever creates them.
        EXPECT_EQ(st.st_mode & 07777, 02775u);
        EXPECT_EQ(run("stat -c %G " + shellQuoted(folder.string())).output, "dialout\n");
    }
    EXPECT_TRUE(fs::exists(root / "usr/lib/kavtool/KavTool.pdf"));
    // Stands for a user's file: it is not in the package, so dpkg has no record of it.
    std::ofstream(shared / "KavTool.ini") << "settings";

    const Outcome removal = run(dpkg + "-r kavtool");
    ASSERT_EQ(removal.status, 0) << removal.output;
    EXPECT_FALSE(fs::exists(root / "usr/lib/kavtool/kavtool"));
    EXPECT_EQ(readText(shared / "KavTool.ini"), "settings");
    EXPECT_TRUE(fs::is_directory(shared / "ports"));

    // Purges a package that is already removed, so it relies on the state the removal left in the
    // same root. The folder must go although the settings file is still in it.
    const Outcome purge = run(dpkg + "-P kavtool");
    ASSERT_EQ(purge.status, 0) << purge.output;
    EXPECT_FALSE(fs::exists(shared));
}

// Lintian works offline; its errors and warnings are packaging faults.
TEST_F(DebianPackage, LintianFindsNoErrorsOrWarnings) {
    // A limit of 0 shows every occurrence of a tag instead of cutting repeats short.
    const Outcome lintian = run("lintian --tag-display-limit 0 " + shellQuoted(deb_));
    for (const char* level : {"E: ", "W: "}) {
        EXPECT_EQ(lintian.output.find(std::string("\n") + level), std::string::npos)
            << lintian.output;
        // The search above needs a newline before the level and would miss the very first line;
        // rfind from position 0 can match only there and returns 0 if it does.
        EXPECT_NE(lintian.output.rfind(level, 0), 0u) << lintian.output;
    }
    // Also catches a lintian that could not be started: the shell's message has no E: or W: line,
    // but its status is not 0.
    EXPECT_EQ(lintian.status, 0) << lintian.output;
}

}  // namespace
}  // namespace kav
