#include "app/history.h"

#include <nettle/sha2.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/headless_run.h"
#include "core/catalogue.h"
#include "core/run.h"
#include "platform/board/cp437.h"

namespace app {
namespace {

// Marks the file as this program's history, so that another SQLite file is not taken
// for one: "ZMTV".
constexpr int ApplicationId = 0x5A4D5456;
// Long enough for any other writer's transaction on the same history, short or a
// fleet's import; a run waits rather than loses its record.
constexpr int BusyTimeoutMs = 120000;

const char* const Schema[] = {
    "CREATE TABLE runs ("
    " seq INTEGER PRIMARY KEY,"
    " id TEXT NOT NULL UNIQUE,"
    " date TEXT,"
    " recorded TEXT NOT NULL,"
    " source TEXT NOT NULL,"
    " result_file TEXT,"
    " result_file_date TEXT,"
    " host_name TEXT,"
    " processor_model TEXT,"
    " processor_count INTEGER,"
    " kernel_release TEXT,"
    " memory_bytes INTEGER,"
    " program_version TEXT,"
    " groups TEXT NOT NULL,"
    " test_image INTEGER,"
    " why_no_disk TEXT,"
    " terminal_kind TEXT,"
    " terminal TEXT,"
    " why_no_terminal TEXT,"
    " name TEXT,"
    " processor_code INTEGER NOT NULL,"
    " coprocessor_code INTEGER NOT NULL,"
    " model_byte INTEGER NOT NULL)",
    "CREATE INDEX runs_by_host ON runs (host_name, date)",
    "CREATE INDEX runs_by_date ON runs (date)",
    "CREATE TABLE disks ("
    " run TEXT NOT NULL REFERENCES runs (id),"
    " number INTEGER NOT NULL,"
    " path TEXT NOT NULL,"
    " PRIMARY KEY (run, number))",
    "CREATE TABLE tests ("
    " number INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " test_group TEXT NOT NULL,"
    " unit TEXT NOT NULL)",
    "CREATE TABLE results ("
    " run TEXT NOT NULL REFERENCES runs (id),"
    " test INTEGER NOT NULL REFERENCES tests (number),"
    " classic INTEGER NOT NULL,"
    " precise REAL,"
    " spread_min REAL,"
    " spread_max REAL,"
    " spread_n INTEGER,"
    " PRIMARY KEY (run, test))",
};

std::string UuidText(uint8_t bytes[16], int version) {
    bytes[6] = uint8_t((bytes[6] & 0x0F) | (version << 4));
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    char text[40];
    char* p = text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) *p++ = '-';
        p += std::snprintf(p, 3, "%02x", bytes[i]);
    }
    return std::string(text, p);
}

// ---- SQLite, thinly ----

struct Db {
    sqlite3* handle = nullptr;
    std::string path;
};

std::string ErrorOf(const Db& db) {
    return db.path + ": " + (db.handle ? sqlite3_errmsg(db.handle) : "cannot be opened");
}

void Close(Db& db) {
    if (db.handle) sqlite3_close_v2(db.handle);
    db.handle = nullptr;
}

// A statement prepared once and run again with new values; finalized at the end.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(const Statement&) = delete;
    Statement() = default;
    ~Statement() { sqlite3_finalize(s); }
};

bool Prepare(Db& db, Statement* st, const char* sql, std::string* error) {
    if (sqlite3_prepare_v2(db.handle, sql, -1, &st->s, nullptr) == SQLITE_OK) return true;
    *error = ErrorOf(db);
    return false;
}

bool Exec(Db& db, const char* sql, std::string* error) {
    if (sqlite3_exec(db.handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    *error = ErrorOf(db);
    return false;
}

void BindText(sqlite3_stmt* s, int i, const std::string& text) {
    if (text.empty())
        sqlite3_bind_null(s, i);
    else
        sqlite3_bind_text(s, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

std::string TextAt(sqlite3_stmt* s, int i) {
    const unsigned char* text = sqlite3_column_text(s, i);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              size_t(sqlite3_column_bytes(s, i)))
                : std::string();
}

int64_t IntAt(sqlite3_stmt* s, int i) { return sqlite3_column_int64(s, i); }

bool IsNull(sqlite3_stmt* s, int i) { return sqlite3_column_type(s, i) == SQLITE_NULL; }

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The folders of the default place, made as the XDG rules ask (0700).
bool MakeFolders(const std::string& path, std::string* error) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string dir = path.substr(0, slash);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = dir + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// The history opened, its version checked; for writing, made where it is missing and
// switched to WAL. `missing` is set (without error) when reading finds no file.
bool Open(const HistoryPlace& place, bool write, Db* db, bool* missing, std::string* error) {
    db->path = place.path;
    if (missing) *missing = false;
    if (place.path.empty()) {
        *error = "no place for the run history: neither XDG_DATA_HOME nor a home directory";
        return false;
    }
    if (!Exists(place.path)) {
        if (!write) {
            if (place.chosen) {
                *error = place.path + ": no such file";
                return false;
            }
            *missing = true;
            return true;
        }
        if (!place.chosen && !MakeFolders(place.path, error)) return false;
    }
    const int flags = (write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                      SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(place.path.c_str(), &db->handle, flags, nullptr) != SQLITE_OK) {
        *error = ErrorOf(*db);
        Close(*db);
        return false;
    }
    sqlite3_busy_timeout(db->handle, BusyTimeoutMs);
    return true;
}

// WAL once set stays set; while another program sets it, this one waits its turn.
bool UseWal(Db& db, std::string* error) {
    for (int tries = 0;; ++tries) {
        const int rc =
            sqlite3_exec(db.handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || tries >= BusyTimeoutMs / 10) {
            *error = ErrorOf(db);
            return false;
        }
        usleep(10000);
    }
}

int PragmaInt(Db& db, const char* pragma, bool* ok) {
    Statement st;
    std::string ignored;
    *ok = Prepare(db, &st, pragma, &ignored) && sqlite3_step(st.s) == SQLITE_ROW;
    return *ok ? int(sqlite3_column_int(st.s, 0)) : 0;
}

// Inside the writer's transaction: a new file gets the tables; any other must be a
// history of this layout.
bool CheckSchema(Db& db, bool write, std::string* error) {
    bool ok = false;
    const int version = PragmaInt(db, "PRAGMA user_version", &ok);
    if (!ok) {
        *error = db.path + " is not a run history (" + sqlite3_errmsg(db.handle) + ")";
        return false;
    }
    const int application = PragmaInt(db, "PRAGMA application_id", &ok);
    if (version == 0 && application == 0) {
        const int tables = PragmaInt(db, "SELECT count(*) FROM sqlite_master", &ok);
        if (tables != 0) {
            *error = db.path + " is not a run history (an SQLite database of something else)";
            return false;
        }
        if (!write) return true;  // empty: no runs
        for (const char* sql : Schema)
            if (!Exec(db, sql, error)) return false;
        Statement st;
        if (!Prepare(db, &st, "INSERT INTO tests VALUES (?, ?, ?, ?)", error)) return false;
        for (core::TestId t = 0; t < core::TestCount; ++t) {
            const core::TestInfo& test = core::TestCatalogue[t];
            sqlite3_bind_int(st.s, 1, t + 1);
            sqlite3_bind_text(st.s, 2, test.name, -1, SQLITE_STATIC);
            sqlite3_bind_text(st.s, 3, GroupWord(test.group), -1, SQLITE_STATIC);
            BindText(st.s, 4, core::UnitName(test.unit));
            if (sqlite3_step(st.s) != SQLITE_DONE) {
                *error = ErrorOf(db);
                return false;
            }
            sqlite3_reset(st.s);
        }
        char sql[80];
        std::snprintf(sql, sizeof sql, "PRAGMA user_version=%d; PRAGMA application_id=%d",
                      HistorySchemaVersion, ApplicationId);
        return Exec(db, sql, error);
    }
    if (application != ApplicationId) {
        *error = db.path + " is not a run history (an SQLite database of something else)";
        return false;
    }
    if (version != HistorySchemaVersion) {
        *error = db.path + " is a run history of layout " + std::to_string(version) +
                 ", which this version (layout " + std::to_string(HistorySchemaVersion) +
                 ") does not know";
        return false;
    }
    return true;
}

// The check as the file stands, in one read transaction: one that another program is
// making a history of is seen before or after, never half made.
bool CheckedAsIs(Db& db, std::string* error) {
    if (!Exec(db, "BEGIN", error)) return false;
    const bool ok = CheckSchema(db, false, error);
    sqlite3_exec(db.handle, "COMMIT", nullptr, nullptr, nullptr);
    return ok;
}

// ---- runs in and out ----

const char* const InsertRun =
    "INSERT OR IGNORE INTO runs (id, date, recorded, source, result_file, result_file_date,"
    " host_name, processor_model, processor_count, kernel_release, memory_bytes,"
    " program_version, groups, test_image, why_no_disk, terminal_kind, terminal,"
    " why_no_terminal, name, processor_code, coprocessor_code, model_byte)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18,"
    " ?19, ?20, ?21, ?22)";
const char* const InsertDisk = "INSERT INTO disks VALUES (?, ?, ?)";
const char* const InsertResult = "INSERT INTO results VALUES (?, ?, ?, ?, ?, ?, ?)";

bool Step(Db& db, sqlite3_stmt* s, std::string* error) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return true;
    *error = ErrorOf(db);
    return false;
}

// One run into the tables; false with `*added` false when its id is there already.
bool Insert(Db& db, sqlite3_stmt* run, sqlite3_stmt* disk, sqlite3_stmt* result,
            const HistoryRun& r, const std::string& recorded, bool* added, std::string* error) {
    const RunFacts& f = r.facts;
    const ReportedComputer& c = r.computer;
    const bool hasHost = f.source != FromResultFile;
    BindText(run, 1, f.id);
    BindText(run, 2, f.date);
    BindText(run, 3, recorded);
    BindText(run, 4, f.source);
    BindText(run, 5, f.resultFile);
    BindText(run, 6, f.resultFileDate);
    if (hasHost) {
        BindText(run, 7, f.hostName);
        BindText(run, 8, f.processorModel);
        sqlite3_bind_int(run, 9, f.processorCount);
        BindText(run, 10, f.kernelRelease);
        if (f.memoryBytes > 0) sqlite3_bind_int64(run, 11, f.memoryBytes);
    }
    BindText(run, 12, f.programVersion);
    BindText(run, 13, GroupsText(f.groups));
    if (f.groups & core::GroupFixedDisk) {
        sqlite3_bind_int(run, 14, f.testImage);
        BindText(run, 15, f.disks.empty() ? f.whyNoDisk : "");
    }
    if (f.groups & core::GroupBiosDos) {
        BindText(run, 16, f.terminalKind);
        BindText(run, 17, f.terminal);
        BindText(run, 18, f.terminalKind.empty() ? f.whyNoTerminal : "");
    }
    if (c.named) BindText(run, 19, ShownName(c.record));
    sqlite3_bind_int(run, 20, c.record.processorType);
    sqlite3_bind_int(run, 21, c.record.coprocessorType);
    sqlite3_bind_int(run, 22, c.record.modelByte);
    if (!Step(db, run, error)) return false;
    *added = sqlite3_changes(db.handle) > 0;
    if (!*added) return true;
    if (f.groups & core::GroupFixedDisk) {
        for (size_t i = 0; i < f.disks.size(); ++i) {
            BindText(disk, 1, f.id);
            sqlite3_bind_int(disk, 2, int(i));
            BindText(disk, 3, f.disks[i]);
            if (!Step(db, disk, error)) return false;
        }
    }
    for (core::TestId t = 0; t < core::TestCount; ++t) {
        if (!(f.groups & core::GroupBit(core::TestCatalogue[t].group))) continue;
        const double p = c.precise[size_t(t)];
        const core::Spread& spread = c.spreads[size_t(t)];
        BindText(result, 1, f.id);
        sqlite3_bind_int(result, 2, t + 1);
        sqlite3_bind_int64(result, 3, c.record.scores[t]);
        if (core::HasPrecise(p)) sqlite3_bind_double(result, 4, InUnit(p));
        if (spread.n > 0) {
            sqlite3_bind_double(result, 5, InUnit(spread.min));
            sqlite3_bind_double(result, 6, InUnit(spread.max));
            sqlite3_bind_int(result, 7, spread.n);
        }
        if (!Step(db, result, error)) return false;
    }
    return true;
}

const char* const RunColumns =
    "SELECT id, date, source, result_file, result_file_date, host_name, processor_model,"
    " processor_count, kernel_release, memory_bytes, program_version, groups, test_image,"
    " why_no_disk, terminal_kind, terminal, why_no_terminal, name, processor_code,"
    " coprocessor_code, model_byte FROM runs ";

// The readers' statements: a run's disks and results by its id.
struct Readers {
    Statement disks, results;
};

bool PrepareReaders(Db& db, Readers* r, std::string* error) {
    return Prepare(db, &r->disks, "SELECT path FROM disks WHERE run = ? ORDER BY number", error) &&
           Prepare(db, &r->results,
                   "SELECT test, classic, precise, spread_min, spread_max, spread_n FROM results"
                   " WHERE run = ?",
                   error);
}

// The run at the row `s` stands on (RunColumns), with its disks and results.
bool ReadRun(Db& db, sqlite3_stmt* s, Readers& readers, HistoryRun* out, std::string* error) {
    HistoryRun r;
    RunFacts& f = r.facts;
    ReportedComputer& c = r.computer;
    f.id = TextAt(s, 0);
    f.date = TextAt(s, 1);
    f.source = TextAt(s, 2);
    f.resultFile = TextAt(s, 3);
    f.resultFileDate = TextAt(s, 4);
    f.hostName = TextAt(s, 5);
    f.processorModel = TextAt(s, 6);
    f.processorCount = int(IntAt(s, 7));
    f.kernelRelease = TextAt(s, 8);
    f.memoryBytes = IntAt(s, 9);
    f.programVersion = TextAt(s, 10);
    f.groups = GroupsOfText(TextAt(s, 11));
    f.testImage = IntAt(s, 12) != 0;
    f.whyNoDisk = TextAt(s, 13);
    f.terminalKind = TextAt(s, 14);
    f.terminal = TextAt(s, 15);
    f.whyNoTerminal = TextAt(s, 16);
    c.named = !IsNull(s, 17);
    const std::string name = c.named ? TextAt(s, 17) : std::string(results::PlaceholderName);
    std::string cp437;
    if (!platform::Utf8ToCp437Exact(name, &cp437)) cp437 = name;
    std::memcpy(c.record.name, cp437.data(), std::min(cp437.size(), sizeof c.record.name));
    c.record.processorType = uint16_t(IntAt(s, 18));
    c.record.coprocessorType = uint16_t(IntAt(s, 19));
    c.record.modelByte = uint8_t(IntAt(s, 20));

    sqlite3_stmt* d = readers.disks.s;
    BindText(d, 1, f.id);
    int rc;
    while ((rc = sqlite3_step(d)) == SQLITE_ROW) f.disks.push_back(TextAt(d, 0));
    sqlite3_reset(d);
    if (rc != SQLITE_DONE) {
        *error = ErrorOf(db);
        return false;
    }
    sqlite3_stmt* t = readers.results.s;
    BindText(t, 1, f.id);
    while ((rc = sqlite3_step(t)) == SQLITE_ROW) {
        const int64_t number = IntAt(t, 0);
        if (number < 1 || number > core::TestCount) continue;
        const size_t i = size_t(number - 1);
        c.record.scores[i] = uint32_t(IntAt(t, 1));
        if (!IsNull(t, 2)) c.precise[i] = InHundredths(sqlite3_column_double(t, 2));
        if (!IsNull(t, 5) && IntAt(t, 5) > 0) {
            c.spreads[i] = {InHundredths(sqlite3_column_double(t, 3)),
                            InHundredths(sqlite3_column_double(t, 4)), int(IntAt(t, 5))};
        }
    }
    sqlite3_reset(t);
    if (rc != SQLITE_DONE) {
        *error = ErrorOf(db);
        return false;
    }
    *out = std::move(r);
    return true;
}

// Runs the query over RunColumns (its values bound by `bind`), each run read into `runs`.
template <typename Bind>
bool Query(const HistoryPlace& place, const std::string& where, Bind bind,
           std::vector<HistoryRun>* runs, std::string* error) {
    runs->clear();
    Db db;
    bool missing = false;
    if (!Open(place, false, &db, &missing, error)) return false;
    if (missing) return true;
    bool ok = Exec(db, "BEGIN", error) && CheckSchema(db, false, error);
    // A new file that another program has only just made may have no tables yet.
    bool known = false;
    const bool hasRuns =
        ok && PragmaInt(db, "SELECT count(*) FROM sqlite_master WHERE name = 'runs'", &known) > 0;
    Statement st;
    Readers readers;
    if (hasRuns) {
        ok = Prepare(db, &st, (RunColumns + where).c_str(), error) &&
             PrepareReaders(db, &readers, error);
        if (ok) {
            bind(st.s);
            int rc;
            while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
                HistoryRun r;
                if (!ReadRun(db, st.s, readers, &r, error)) break;
                runs->push_back(std::move(r));
            }
            ok = rc == SQLITE_DONE;
            if (!ok && error->empty()) *error = ErrorOf(db);
        }
    }
    sqlite3_exec(db.handle, "COMMIT", nullptr, nullptr, nullptr);
    Close(db);
    return ok;
}

}  // namespace

HistoryRun HistoryRunOf(const core::Run& run, const char* source, const std::string& name,
                        bool named) {
    HistoryRun r;
    static_cast<core::RunFacts&>(r.facts) = run.facts;
    if (r.facts.id.empty()) r.facts.id = NewRunId();
    r.facts.source = source;
    r.facts.groups = run.groupsRun;
    for (core::TestId t = 0; t < core::TestCount; ++t)
        if (core::HasResult(run, t)) r.facts.groups |= core::GroupBit(core::TestCatalogue[t].group);
    r.computer = ThisRun(run, name, named);
    for (core::TestId t = 0; t < core::TestCount; ++t) {
        const size_t i = size_t(t);
        if (r.facts.groups & core::GroupBit(core::TestCatalogue[t].group)) {
            // One measurement is no spread.
            if (run.spread[i].n > 1) r.computer.spreads[i] = run.spread[i];
            continue;
        }
        // What the groups not run hold is no figure of this run.
        r.computer.record.scores[t] = 0;
        r.computer.precise[i] = core::NoPrecise;
    }
    return r;
}

std::string NewRunId() {
    uint8_t bytes[16] = {};
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += size_t(n);
        else if (errno != EINTR)
            break;
    }
    return UuidText(bytes, 4);
}

std::string ContentRunId(const std::string& content) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, content.size(), reinterpret_cast<const uint8_t*>(content.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    return UuidText(digest, 8);
}

bool IsRunId(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

std::string DefaultHistoryPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/zemtova/history.sqlite";
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty())
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
            base = pw->pw_dir;
    if (base.empty()) return "";
    return base + "/.local/share/zemtova/history.sqlite";
}

HistoryPlace HistoryAt(const std::string& chosenPath) {
    if (!chosenPath.empty()) return {chosenPath, true};
    return {DefaultHistoryPath(), false};
}

HistoryWrite AddToHistory(const HistoryPlace& place, const std::vector<HistoryRun>& runs) {
    HistoryWrite w;
    Db db;
    if (!Open(place, true, &db, nullptr, &w.error)) return w;
    // A file that is no history is refused before anything in it changes (WAL would).
    // IMMEDIATE: the write lock is taken at the start, where a busy history is waited
    // for, never half-way through.
    bool ok = CheckedAsIs(db, &w.error) && UseWal(db, &w.error) &&
              Exec(db, "BEGIN IMMEDIATE", &w.error) && CheckSchema(db, true, &w.error);
    if (ok) {
        Statement run, disk, result;
        ok = Prepare(db, &run, InsertRun, &w.error) && Prepare(db, &disk, InsertDisk, &w.error) &&
             Prepare(db, &result, InsertResult, &w.error);
        const std::string recorded = NowUtc();
        for (size_t i = 0; ok && i < runs.size(); ++i) {
            bool added = false;
            ok = Insert(db, run.s, disk.s, result.s, runs[i], recorded, &added, &w.error);
            (added ? w.added : w.already) += 1;
        }
    }
    if (ok) ok = Exec(db, "COMMIT", &w.error);
    if (!ok) {
        sqlite3_exec(db.handle, "ROLLBACK", nullptr, nullptr, nullptr);
        w.added = w.already = 0;
    }
    Close(db);
    return w;
}

bool ReadHistory(const HistoryPlace& place, const HistoryFilter& filter,
                 std::vector<HistoryRun>* runs, std::string* error) {
    return Query(
        place,
        "WHERE (?1 IS NULL OR host_name = ?1) AND (?2 IS NULL OR date >= ?2) ORDER BY date, seq",
        [&](sqlite3_stmt* s) {
            BindText(s, 1, filter.host);
            BindText(s, 2, filter.since);
        },
        runs, error);
}

bool FindRun(const HistoryPlace& place, const std::string& id, HistoryRun* run,
             std::string* error) {
    std::vector<HistoryRun> runs;
    if (!Query(
            place, "WHERE id = ?1", [&](sqlite3_stmt* s) { BindText(s, 1, id); }, &runs, error))
        return false;
    if (runs.empty()) {
        *error = "no run " + id + " in the history " + place.path;
        return false;
    }
    *run = std::move(runs[0]);
    return true;
}

bool LatestRunBefore(const HistoryPlace& place, const std::string& host, const std::string& id,
                     const std::string& date, HistoryRun* run, std::string* error) {
    std::vector<HistoryRun> runs;
    error->clear();
    if (!Query(
            place,
            "WHERE host_name = ?1 AND id IS NOT ?2 AND date IS NOT NULL AND (date < ?3 OR"
            " (date = ?3 AND seq < coalesce((SELECT seq FROM runs WHERE id = ?2),"
            " 9223372036854775807))) ORDER BY date DESC, seq DESC LIMIT 1",
            [&](sqlite3_stmt* s) {
                BindText(s, 1, host);
                BindText(s, 2, id);
                BindText(s, 3, date);
            },
            &runs, error))
        return false;
    if (runs.empty()) return false;
    *run = std::move(runs[0]);
    return true;
}

}  // namespace app
