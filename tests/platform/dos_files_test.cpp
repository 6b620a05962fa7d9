// The DOS handle services beneath the result file: what they refuse, how they follow
// host links, and the faults a test can inject into the steps of writing a file.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/board/cp437.h"
#include "platform/dos/dos_files.h"
#include "tests/support/test_machine.h"

namespace tmach = testmachine;
namespace dos = platform::dos;

namespace {

// Host calls such as mkfifo and chmod get this full path, while the DOS calls name the same file
// by its bare name.
std::string InTemp(const std::string& name) { return tmach::TempDir() + "/" + name; }

// Attributes can be read for every entry, but opening depends on what a link leads to: ZERO counts
// as a device and LINK as an ordinary file.
TEST(DosFiles, OnlyRegularFilesOpenAndNothingWaits) {
    tmach::Boot();
    mkfifo(InTemp("PIPE").c_str(), 0644);  // no writer: a blocking open would never return
    mkdir(InTemp("DIR").c_str(), 0755);
    symlink("/dev/zero", InTemp("ZERO").c_str());  // reads without end
    tmach::WriteFile("FILE", "abc");
    symlink("FILE", InTemp("LINK").c_str());
    const struct {
        const char* name;
        uint16_t attributes;
        bool opens;
    } cases[] = {
        {"PIPE", dos::AttrDevice, false}, {"DIR", dos::AttrDirectory, false},
        {"ZERO", dos::AttrDevice, false}, {"FILE", dos::AttrArchive, true},
        {"LINK", dos::AttrArchive, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t attributes = 0;
        EXPECT_EQ(dos::GetAttributes(c.name, &attributes), 0);
        EXPECT_EQ(attributes, c.attributes);
        for (uint8_t mode : {dos::OpenRead, dos::OpenReadWrite}) {
            uint16_t h = 0;
            const uint16_t error = dos::Open(c.name, mode, &h);
            EXPECT_EQ(error == 0, c.opens);
            if (error == 0) {
                char buffer[8] = {};
                uint16_t got = 0;
                // Asking for 8 bytes of a 3-byte file is no error; the count tells how much came.
                EXPECT_EQ(dos::Read(h, buffer, 8, &got), 0);
                EXPECT_EQ(got, 3);
                dos::Close(h);
            }
        }
    }
}

TEST(DosFiles, DeleteAndSetAttributesNeverReachThroughALink) {
    tmach::Boot();
    tmach::WriteFile("TARGET", "keep");
    chmod(InTemp("TARGET").c_str(), 0444);
    symlink("TARGET", InTemp("LINK").c_str());
    // Clearing attributes through the link would make the read-only TARGET writable, so the call
    // is refused instead of following it.
    EXPECT_EQ(dos::SetAttributes("LINK", 0), dos::ErrAccessDenied);
    EXPECT_EQ(dos::Delete("LINK"), 0);  // the link goes, not the file it names
    EXPECT_EQ(tmach::ReadFile("TARGET"), "keep");
    // A delete that followed this link would find no file; it succeeds because the link itself is
    // what gets removed.
    symlink("MISSING", InTemp("DANGLING").c_str());
    EXPECT_EQ(dos::Delete("DANGLING"), 0);

    // The host would allow this, since unlink asks for write permission on the directory and not
    // on the file. The refusal is the DOS read-only rule, and it ends once the attribute is
    // cleared below.
    EXPECT_EQ(dos::Delete("TARGET"), dos::ErrAccessDenied);
    EXPECT_EQ(dos::SetAttributes("TARGET", 0), 0);
    uint16_t attributes = 0;
    dos::GetAttributes("TARGET", &attributes);
    EXPECT_EQ(attributes, dos::AttrArchive);
    EXPECT_EQ(dos::Delete("TARGET"), 0);
    mkdir(InTemp("DIR").c_str(), 0755);
    EXPECT_EQ(dos::Delete("DIR"), dos::ErrAccessDenied);
}

TEST(DosFiles, TrueNameFollowsLinksToTheFileTheyName) {
    tmach::Boot();
    mkdir(InTemp("data").c_str(), 0755);
    tmach::WriteFile("data/real.lts", "x");
    symlink("data/real.lts", InTemp("REL").c_str());
    // Two hops: an absolute link to REL, which is itself a relative link.
    symlink((tmach::TempDir() + "/REL").c_str(), InTemp("TWICE").c_str());
    symlink("data/new.lts", InTemp("DANGLING").c_str());
    // A link to itself has no end to follow to, and the expected answer is its own path.
    symlink("LOOP", InTemp("LOOP").c_str());
    char here[4096];
    // getcwd gives a path free of symbolic links, which the text of TempDir need not be, so the
    // expected names are built on it.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const std::string dir = here;
    const struct {
        const char* name;
        std::string trueName;
    } cases[] = {
        {"REL", dir + "/data/real.lts"},
        {"TWICE", dir + "/data/real.lts"},
        {"DANGLING", dir + "/data/new.lts"},
        {"plain.lts", dir + "/plain.lts"},
        {"LOOP", dir + "/LOOP"},
        {"data/../data/real.lts", dir + "/data/real.lts"},
    };
    for (const auto& c : cases) EXPECT_EQ(dos::TrueName(c.name), c.trueName) << c.name;
}

// Root working in a directory others may write, as /tmp: another user's link there is
// followed only as the kernel's rule for such links has it, by every service alike,
// whether it is the last name or one on the way.
TEST(DosFiles, AnotherUsersLinkInASharedDirectoryLeadsNowhere) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make links of another user";
    constexpr uid_t Nobody = 65534;
    const struct {
        const char* what;
        mode_t dirMode;
        uid_t dirOwner, linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a shared directory", 01777, 0, Nobody, false},
        {"the user's own link there", 01777, 0, 0, true},
        {"the link of the directory's owner", 01777, Nobody, Nobody, true},
        {"a directory all may write, not sticky", 0777, 0, Nobody, true},
        {"a sticky directory only its owner writes", 01755, 0, Nobody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tmach::Boot();
        mkdir(InTemp("private").c_str(), 0700);
        tmach::WriteFile("private/secret", "secret");
        chmod(InTemp("private/secret").c_str(), 0600);
        mkdir(InTemp("shared").c_str(), 0755);
        ASSERT_EQ(chown(InTemp("shared").c_str(), c.dirOwner, c.dirOwner), 0);
        ASSERT_EQ(chmod(InTemp("shared").c_str(), c.dirMode), 0);
        const struct {
            const char* name;
            std::string target;
        } links[] = {{"shared/LINK", InTemp("private/secret")},
                     {"shared/DANGLING", InTemp("private/new")},
                     {"shared/DIR", InTemp("private")}};
        for (const auto& l : links) {
            ASSERT_EQ(symlink(l.target.c_str(), InTemp(l.name).c_str()), 0);
            ASSERT_EQ(lchown(InTemp(l.name).c_str(), c.linkOwner, c.linkOwner), 0);
        }
        uint16_t h = 0, attributes = 0;
        // The link last, and a link on the way.
        const struct {
            const char* name;
            const char* link;
        } names[] = {{"shared/LINK", "shared/LINK"}, {"shared/DIR/secret", "shared/DIR"}};
        for (const auto& n : names) {
            SCOPED_TRACE(n.name);
            for (uint8_t mode : {dos::OpenRead, dos::OpenReadWrite}) {
                const uint16_t error = dos::Open(n.name, mode, &h);
                EXPECT_EQ(error, c.followed ? 0 : dos::ErrAccessDenied);
                if (error == 0) dos::Close(h);
            }
            EXPECT_EQ(dos::GetAttributes(n.name, &attributes),
                      c.followed ? 0 : dos::ErrAccessDenied);
            EXPECT_EQ(dos::TrueName(n.name), InTemp(c.followed ? "private/secret" : n.name));
            EXPECT_EQ(dos::LinkNotFollowed(n.name), c.followed ? "" : InTemp(n.link));
        }
        // A new file through a dangling link: made where it leads, or nowhere.
        const uint16_t made = dos::Create("shared/DANGLING", 0, &h);
        EXPECT_EQ(made == 0, c.followed);
        if (made == 0) dos::Close(h);
        EXPECT_EQ(tmach::FileExists("private/new"), c.followed);
        EXPECT_NE(dos::CreateNew("shared/DANGLING", 0, &h), 0);  // a link is there
        EXPECT_EQ(tmach::ReadFile("private/secret"), "secret");
    }
}

// A file made to take another's place, or to hold a copy of it, is open to no more
// users than that one: its mode, and its owner and group where they can be given.
TEST(DosFiles, AFileMadeInAnothersPlaceTakesItsModeAndOwner) {
    tmach::Boot();
    tmach::WriteFile("OLD", "old");
    chmod(InTemp("OLD").c_str(), 0640);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(InTemp("OLD").c_str(), 65534, 65534), 0);
    }
    uint16_t h = 0;
    ASSERT_EQ(dos::CreateNewLike("NEW", "OLD", &h), 0);
    dos::Close(h);
    struct stat old {
    }, made{};
    stat(InTemp("OLD").c_str(), &old);
    stat(InTemp("NEW").c_str(), &made);
    EXPECT_EQ(made.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(made.st_uid, old.st_uid);
        EXPECT_EQ(made.st_gid, old.st_gid);
    }
    // Without a file to be like, a plain new file.
    const mode_t mask = umask(022);
    umask(mask);
    ASSERT_EQ(dos::CreateNewLike("OTHER", "MISSING", &h), 0);
    dos::Close(h);
    stat(InTemp("OTHER").c_str(), &made);
    EXPECT_EQ(made.st_mode & 07777, 0666u & ~mask);
}

// Each entry pairs a step with a short run that reaches it once and returns 0 on success. Every
// run is tried unharmed first, then with a fault set for the second call: it passes, fails, and
// passes again, which shows that a fault is spent after one use.
TEST(DosFiles, EachStepOfWritingAFileCanBeMadeToFail) {
    using dos::FileStep;
    const struct {
        FileStep step;
        uint16_t (*run)();
    } cases[] = {
        {FileStep::Create,
         [] {
             uint16_t h = 0;
             return dos::CreateNew("NEW", 0, &h);
         }},
        {FileStep::Write,
         [] {
             uint16_t h = 0, written = 0;
             dos::CreateNew("NEW", 0, &h);
             dos::Write(h, "abcdef", 6, &written);
             dos::Close(h);
             // The result rests on the count and not on the error code, because DOS reports a full
             // disk as a successful write of fewer bytes.
             return uint16_t(written == 6 ? 0 : 1);  // stops half-way
         }},
        {FileStep::Commit,
         [] {
             uint16_t h = 0;
             dos::CreateNew("NEW", 0, &h);
             // The error is kept while the handle is closed, so that the repeated runs leave no
             // handle open.
             const uint16_t e = dos::Commit(h);
             dos::Close(h);
             return e;
         }},
        {FileStep::Close,
         [] {
             uint16_t h = 0;
             dos::CreateNew("NEW", 0, &h);
             return dos::Close(h);
         }},
        {FileStep::Link,
         [] {
             tmach::WriteFile("OLD", "o");
             return dos::LinkFile("OLD", "NEW");
         }},
        {FileStep::Rename,
         [] {
             tmach::WriteFile("OLD", "o");
             return dos::RenameReplacing("OLD", "NEW");
         }},
        {FileStep::DirectoryFlush,
         [] {
             tmach::WriteFile("OLD", "o");
             // The same call as for Rename, since one replacement passes through both steps; only
             // the step chosen to fail differs.
             return dos::RenameReplacing("OLD", "NEW");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.step));
        tmach::Boot();
        EXPECT_EQ(c.run(), 0);
        EXPECT_EQ(dos::FileStepCalls(c.step), 1);
        tmach::Boot();
        dos::FailFileStep(c.step, 2);  // the second call from now
        EXPECT_EQ(c.run(), 0);
        // NEW is removed between runs, so that a refusal can only come from the injected fault and
        // not from a file left behind.
        unlink(InTemp("NEW").c_str());
        EXPECT_NE(c.run(), 0);
        unlink(InTemp("NEW").c_str());
        EXPECT_EQ(c.run(), 0);  // once only
    }
    // A failed directory flush comes after its rename; a failed rename renames nothing.
    tmach::Boot();
    tmach::WriteFile("OLD", "o");
    dos::FailFileStep(FileStep::DirectoryFlush, 1);
    // An error here does not mean that nothing happened: the new name is already in place.
    EXPECT_NE(dos::RenameReplacing("OLD", "NEW"), 0);
    EXPECT_EQ(tmach::ReadFile("NEW"), "o");
    tmach::WriteFile("OLD", "p");
    dos::FailFileStep(FileStep::Rename, 1);
    EXPECT_NE(dos::RenameReplacing("OLD", "NEW"), 0);
    // NEW still holds "o" from the flush case above, so "o" here and "p" in OLD show that neither
    // file was touched.
    EXPECT_EQ(tmach::ReadFile("NEW"), "o");
    EXPECT_EQ(tmach::ReadFile("OLD"), "p");
}

TEST(DosFiles, TheHostsFileSizeLimitIsAShortWrite) {
    tmach::Boot();
    uint16_t h = 0, written = 0;
    ASSERT_EQ(dos::CreateNew("BIG", 0, &h), 0);
    struct rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard limit again.
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const uint16_t error = dos::Write(h, "abcdefgh", 8, &written);  // SIGXFSZ would end the test
    // The limit holds for the whole process, so it is restored before anything else is written,
    // test messages included.
    setrlimit(RLIMIT_FSIZE, &before);
    dos::Close(h);
    EXPECT_EQ(error, 0);
    // Four of the eight bytes fit under the limit. Trying again with the rest would raise the
    // signal, so the short count has to be returned as it is.
    EXPECT_EQ(written, 4);
    EXPECT_EQ(tmach::ReadFile("BIG"), "abcd");
}

TEST(Cp437, ExactlyBackFromUtf8) {
    std::string all;
    // Byte 0 is left out; the other 255 must each have a UTF-8 form of their own to come back
    // unchanged.
    for (int b = 1; b < 256; ++b) all += char(b);
    std::string back;
    ASSERT_TRUE(platform::Utf8ToCp437Exact(platform::Cp437ToUtf8Exact(all), &back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(platform::Cp437ToUtf8Exact("\xFF"), "\u00A0");  // not the blank of 20h
    // In order: a character outside the code page, a sequence cut short, an overlong form of the
    // blank, a stray byte, and another outside character. The third literal from the end is split
    // because "b" would otherwise be read as part of the hex escape.
    for (const char* foreign : {"\u20AC", "\xC3", "\xC0\xA0",
                                "a\xFF"
                                "b",
                                "x\u2019"}) {
        EXPECT_FALSE(platform::Utf8ToCp437Exact(foreign, &back)) << foreign;
    }
}

}  // namespace
