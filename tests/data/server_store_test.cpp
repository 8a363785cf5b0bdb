// The store on a PostgreSQL server: key walks against the same records in the file store, query
// plans, stations on connections of their own (the version check, the lock wait, two processes
// rewriting the same songs), and the server's faults. Skipped without a test server.
#include "data/records.h"
#include "data/schema_sql.h"
#include "data/store_pg.h"
#include "data/store_sqlite.h"
#include "support/temp_collection.h"
#include "support/test_server.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

using namespace tunarium;

namespace {

class ServerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_TEST_SERVER();
        ASSERT_TRUE(db.error().isEmpty()) << db.error().toStdString();
        const StoreError e = store.initialize(db.location());
        ASSERT_TRUE(e.ok()) << e.describe().toStdString();
        for (const TableDef& t : allTables()) {
            ASSERT_TRUE(store.openTable(t.id).ok());
        }
    }

    SongRecord song(const QString& artist, const QString& title) {
        SongRecord s;
        s.artist = artist;
        s.title = title;
        return s;
    }

    // A second station: a store of its own on the same collection.
    std::unique_ptr<PgStore> station() {
        auto other = std::make_unique<PgStore>();
        EXPECT_TRUE(other->open(db.location()).ok());
        return other;
    }

    test::ServerDatabase db;
    PgStore store;
};

QVariant randomValue(const FieldDef& f, QRandomGenerator& rng) {
    if (f.isText()) {
        static const QStringList pool = {"",      "",     "Rock",  "rock",         "ROCK",  "Électro", "électro",
                                         "Zebra", "abba", "Ábba",  "Beatles, The", "Bjork", "Björk",   "a",
                                         "b",     "Zz",   "ß",     "Ω omega",      "~x",    "10 cc",   "9 cc"};
        return pool[rng.bounded(static_cast<int>(pool.size()))].left(f.width);
    }
    const qint64 choices[] = {0, 0, 1, 2, 3, 7, 42, 200, 255, 1998, 72000};
    return std::min(choices[rng.bounded(static_cast<int>(std::size(choices)))], f.maxValue());
}

// Every record of a key in pages of 7, in one direction.
QVector<qint64> walkAll(Store& s, TableId table, int key, Direction direction) {
    QVector<qint64> walked;
    KeyPosition from;
    for (;;) {
        QVector<Row> page;
        const StoreError e = s.read(table, key, from, direction, false, 7, page);
        EXPECT_TRUE(e.ok()) << e.describe().toStdString();
        for (const Row& r : page) {
            walked << r.meta.rec;
        }
        if (page.size() < 7 || e) {
            return walked;
        }
        from = s.positionOf(page.last(), key);
    }
}

qint64 countedOnServer(PgStore& s, const QString& label) {
    StoreError e;
    PgResult r = s.connection().run(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::quoted(label)), {}, e);
    return e ? -1 : r.integer(0, 0);
}

} // namespace

// The file store is the oracle: the same records, given the same numbers, walk in the same order
// through every key of every table, in both directions, and are counted alike.
TEST_F(ServerStoreTest, EveryKeyWalksAsInTheFile) {
    test::TempCollection dir;
    SqliteStore file;
    ASSERT_TRUE(file.open(dir.dir()).ok());
    QRandomGenerator rng(2026);
    for (const TableDef& t : allTables()) {
        SCOPED_TRACE(t.label.toStdString());
        ASSERT_TRUE(file.openTable(t.id).ok());
        int stored = 0;
        for (int i = 0; i < 90; ++i) {
            Row row(t.id);
            for (int f = 0; f < t.fieldCount(); ++f) {
                row.setRaw(f, randomValue(t.field(f), rng));
            }
            Row copy = row;
            const StoreError inFile = file.insert(row);
            const StoreError onServer = store.insert(copy);
            // A duplicate in a unique key is refused by both, and named alike.
            ASSERT_EQ(inFile.code, onServer.code) << onServer.describe().toStdString();
            EXPECT_EQ(inFile.keyName, onServer.keyName);
            if (inFile.ok()) {
                ASSERT_EQ(row.meta.rec, copy.meta.rec);
                ++stored;
            }
        }
        ASSERT_GT(stored, 5);
        EXPECT_EQ(store.count(t.id), file.count(t.id));
        EXPECT_EQ(store.count(t.id), countedOnServer(store, t.label));
        for (int k = 0; k < t.keys.size(); ++k) {
            SCOPED_TRACE(t.key(k).name.toStdString());
            for (auto direction : {Direction::Forward, Direction::Backward}) {
                EXPECT_EQ(walkAll(store, t.id, k, direction), walkAll(file, t.id, k, direction));
            }
        }
    }
}

// Album entries filed by set operations on the server give what they give in the file: the same
// albums, numbered alike, and every song on the same one, over ranges of a few songs each.
TEST_F(ServerStoreTest, AlbumFilingGivesWhatItGivesInTheFile) {
    test::TempCollection dir;
    SqliteStore file;
    ASSERT_TRUE(file.open(dir.dir()).ok());
    ASSERT_TRUE(file.openTable(TableId::Tunarium).ok());
    ASSERT_TRUE(file.openTable(TableId::Album).ok());
    const QStringList artists{"Queen", "QUEEN", "Abba", "Various", "various", "Björk", "Bjork", ""};
    const QStringList albums{"Hits", "hits", "Now 12", "", "Arrival", "Post"};
    for (Store* s : {static_cast<Store*>(&file), static_cast<Store*>(&store)}) {
        AlbumRecord a;
        a.albumId = 5;
        a.artist = QStringLiteral("Various");
        a.album = QStringLiteral("Now 12");
        ASSERT_TRUE(s->insert(a).ok());
    }
    QRandomGenerator rng(34);
    for (int i = 0; i < 300; ++i) {
        SongRecord s = song(artists[rng.bounded(static_cast<int>(artists.size()))], QStringLiteral("T%1").arg(i));
        s.album = albums[rng.bounded(static_cast<int>(albums.size()))];
        s.id = i + 1;
        s.albumId = rng.bounded(8) == 0 ? 5 : 0;
        s.notes = QStringLiteral("from song %1").arg(i + 1);
        SongRecord copy = s;
        ASSERT_TRUE(file.insert(s).ok());
        ASSERT_TRUE(store.insert(copy).ok());
    }
    qint64 made[2] = {0, 0};
    for (qint64 after = 0; after < 300; after += 37) {
        for (int side = 0; side < 2; ++side) {
            Store& s = side == 0 ? static_cast<Store&>(file) : static_cast<Store&>(store);
            StoreBulk::AlbumFiling filed;
            const StoreError e = s.bulk().fileSongsUnderAlbums(after, after + 37, QStringLiteral("Various"), filed);
            ASSERT_TRUE(e.ok()) << e.describe().toStdString();
            made[side] += filed.albumsMade;
        }
    }
    EXPECT_EQ(made[0], made[1]);
    EXPECT_GT(made[0], 5);
    const auto linkOf = [](Store& s, TableId table, int field) {
        QVector<QPair<qint64, qint64>> links;
        QVector<Row> rows;
        EXPECT_TRUE(s.read(table, tableDef(table).keyIndex(table == TableId::Album ? u"KeyAlbumID" : u"KeyID"), {},
                           Direction::Forward, false, 1000, rows)
                        .ok());
        for (const Row& r : rows) {
            links << qMakePair(r.meta.rec, r.number(field));
        }
        return links;
    };
    EXPECT_EQ(linkOf(store, TableId::Tunarium, tun::kAlbumId), linkOf(file, TableId::Tunarium, tun::kAlbumId));
    EXPECT_EQ(linkOf(store, TableId::Album, alb::kAlbumId), linkOf(file, TableId::Album, alb::kAlbumId));
    EXPECT_EQ(store.count(TableId::Album), file.count(TableId::Album));
}

// Every page query of every key is one index scan, with no sort, on a table large enough for the
// planner to weigh a scan of the table against it.
TEST_F(ServerStoreTest, EveryPageQueryIsAnIndexScanWithoutASort) {
    QRandomGenerator rng(7);
    ASSERT_TRUE(store.begin().ok());
    for (int i = 0; i < 3000; ++i) {
        Row row(TableId::Tunarium);
        for (int f = 0; f < row.table().fieldCount(); ++f) {
            row.setRaw(f, randomValue(row.table().field(f), rng));
        }
        row.setNumber(tun::kId, i + 1);
        ASSERT_TRUE(store.insert(row).ok());
    }
    ASSERT_TRUE(store.commit().ok());
    ASSERT_TRUE(store.exec("ANALYZE").ok());
    const TableDef& t = tableDef(TableId::Tunarium);
    for (int k = 0; k < t.keys.size(); ++k) {
        const int components = static_cast<int>(t.key(k).components.size());
        for (int prefix = 0; prefix <= components; ++prefix) {
            for (bool tie : {false, true}) {
                if (tie && prefix != components) {
                    continue;
                }
                for (auto direction : {Direction::Forward, Direction::Backward}) {
                    const QString q = store.walkText(t.id, k, prefix, tie, direction, !tie);
                    const QString plan = store.explainQueryPlan(q).join(" | ");
                    SCOPED_TRACE(q.toStdString());
                    EXPECT_TRUE(plan.contains("Index Scan") && plan.contains(sql::indexName(t, k))) << plan.toStdString();
                    EXPECT_FALSE(plan.contains("Sort")) << plan.toStdString();
                    EXPECT_FALSE(plan.contains("Seq Scan")) << plan.toStdString();
                }
            }
        }
    }
}

// Both ends of every key read at once (one statement of two walks) are the records that a walk
// forward and a walk backward find first: over the whole key and within ranges of every length,
// of a table whose records share and blank many values.
TEST_F(ServerStoreTest, BothEndsAtOnceAreTheFirstRecordOfEachWalk) {
    QRandomGenerator rng(31);
    ASSERT_TRUE(store.begin().ok());
    QVector<Row> made;
    for (int i = 0; i < 200; ++i) {
        Row row(TableId::Tunarium);
        for (int f = 0; f < row.table().fieldCount(); ++f) {
            row.setRaw(f, randomValue(row.table().field(f), rng));
        }
        row.setNumber(tun::kId, i + 1);
        ASSERT_TRUE(store.insert(row).ok());
        made << row;
    }
    ASSERT_TRUE(store.commit().ok());
    const TableDef& t = tableDef(TableId::Tunarium);
    const auto recs = [](const QVector<Row>& rows) {
        QVector<qint64> out;
        for (const Row& r : rows) {
            out << r.meta.rec;
        }
        return out;
    };
    int nonEmpty = 0;
    for (int k = 0; k < t.keys.size(); ++k) {
        const QVector<int>& components = t.key(k).components;
        for (int length = 0; length < components.size(); ++length) {
            const Row& from = made[rng.bounded(static_cast<int>(made.size()))];
            KeyPosition start;
            for (int i = 0; i < length; ++i) {
                start.values << from.value(components[i]);
            }
            const WalkLimits limits(length, start.values);
            QVector<Row> first, last, walkedFirst, walkedLast;
            ASSERT_TRUE(store.readEnds(t.id, k, start, limits, first, last).ok());
            ASSERT_TRUE(store.Store::readEnds(t.id, k, start, limits, walkedFirst, walkedLast).ok());
            SCOPED_TRACE(t.key(k).name.toStdString() + " range " + std::to_string(length));
            EXPECT_EQ(recs(first), recs(walkedFirst));
            EXPECT_EQ(recs(last), recs(walkedLast));
            nonEmpty += first.isEmpty() ? 0 : 1;
        }
    }
    EXPECT_GT(nonEmpty, t.keys.size());
}

TEST_F(ServerStoreTest, TheVersionCheckAndTheLockWaitHoldBetweenStations) {
    SongRecord mine = song("Kraftwerk", "Radioactivity");
    ASSERT_TRUE(store.insert(mine).ok());
    const std::unique_ptr<PgStore> other = station();
    Row theirRow;
    ASSERT_TRUE(other->fetch(TableId::Tunarium, mine.meta.rec, theirRow).ok());
    SongRecord theirs = fromRow<SongRecord>(theirRow);

    mine.title = "Radio-Activity";
    ASSERT_TRUE(store.update(mine).ok());
    theirs.title = "Antenna";
    EXPECT_EQ(other->update(theirs).code, code::kChangedByOther);
    Row fresh;
    ASSERT_TRUE(other->fetch(TableId::Tunarium, mine.meta.rec, fresh).ok());
    EXPECT_EQ(fresh.text(tun::kTitle), "Radio-Activity");

    // A change held open by one station: the other waits two seconds, then is told it is locked.
    ASSERT_TRUE(store.begin().ok());
    mine.title = "Ohm Sweet Ohm";
    ASSERT_TRUE(store.update(mine).ok());
    SongRecord again = fromRow<SongRecord>(fresh);
    again.notes = "waiting";
    EXPECT_EQ(other->update(again).code, code::kFileLocked);
    store.rollback();
    EXPECT_TRUE(other->update(again).ok());
}

// Two processes rewrite the same few songs 10,000 times each, each writing a song's tempo back one
// higher than it last saw it (a song read again only when its write was refused): every write
// that is refused is refused as changed by another station, and every write that succeeded is in
// the songs' final values.
TEST_F(ServerStoreTest, TwoStationsLoseNoUpdate) {
    constexpr int kSongs = 3;
    constexpr int kRounds = 10000;
    QVector<qint64> recs;
    for (int i = 0; i < kSongs; ++i) {
        SongRecord s = song("Station", QString::number(i));
        ASSERT_TRUE(store.insert(s).ok());
        recs << s.meta.rec;
    }
    int pipes[2][2];
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(::pipe(pipes[c]), 0);
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            PgStore mine;
            qint64 result[3] = {0, 0, 0}; // written, refused with 89, refused with anything else
            if (mine.open(db.location()).ok()) {
                Row seen[kSongs];
                for (int round = 0; round < kRounds; ++round) {
                    Row& row = seen[round % kSongs];
                    if (row.meta.rec == 0 && !mine.fetch(TableId::Tunarium, recs[round % kSongs], row).ok()) {
                        ++result[2];
                        continue;
                    }
                    const qint64 tempo = row.number(tun::kBeatsPerMinute) + 1;
                    const StoreError e = mine.rewriteField(TableId::Tunarium, row.meta, tun::kBeatsPerMinute, tempo);
                    if (e.ok()) {
                        ++result[0];
                        row.setNumber(tun::kBeatsPerMinute, tempo);
                        continue;
                    }
                    row.meta.rec = 0; // read again before the next write
                    if (e.code == code::kChangedByOther) {
                        ++result[1];
                    } else if (result[2]++ == 0) {
                        std::fprintf(stderr, "station %d: %s\n", c, qPrintable(e.describe()));
                    }
                }
            } else {
                result[2] = -1;
            }
            (void)!::write(pipes[c][1], result, sizeof result);
            ::_exit(0);
        }
        ::close(pipes[c][1]);
    }
    qint64 written = 0;
    qint64 refused = 0;
    for (int c = 0; c < 2; ++c) {
        qint64 result[3] = {0, 0, -1};
        ASSERT_EQ(::read(pipes[c][0], result, sizeof result), ssize_t(sizeof result));
        ::close(pipes[c][0]);
        int status = 0;
        ::waitpid(children[c], &status, 0);
        EXPECT_EQ(result[2], 0) << "station " << c << " met other failures than code 89";
        EXPECT_EQ(result[0] + result[1], kRounds) << "station " << c;
        written += result[0];
        refused += result[1];
    }
    qint64 total = 0;
    for (qint64 rec : recs) {
        Row row;
        ASSERT_TRUE(store.fetch(TableId::Tunarium, rec, row).ok());
        total += row.number(tun::kBeatsPerMinute);
        EXPECT_EQ(row.meta.version, row.number(tun::kBeatsPerMinute)); // one version per write kept
    }
    EXPECT_EQ(total, written); // no update lost
    EXPECT_GE(written, kRounds);
    std::printf("two stations: %lld written, %lld refused as changed by the other\n", static_cast<long long>(written),
                static_cast<long long>(refused));
}

// A station killed in the middle of a change, and a server that goes away in the middle of one:
// nothing of the change is kept, the count agrees with the records, and the station that lost
// its connection can carry on.
TEST_F(ServerStoreTest, AChangeCutOffHalfwayLeavesNothing) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PgStore mine;
        if (mine.open(db.location()).ok() && mine.begin().ok()) {
            for (int i = 0; i < 50; ++i) {
                SongRecord s;
                s.artist = "Killed";
                s.title = QString::number(i);
                (void)mine.insert(s);
            }
        }
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char x = 0;
    ASSERT_EQ(::read(ready[0], &x, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    ASSERT_TRUE(store.begin().ok());
    SongRecord first = song("Cut", "One");
    ASSERT_TRUE(store.insert(first).ok());
    EXPECT_EQ(test::onServer(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                                            "AND pid <> pg_backend_pid()")
                                 .arg(db.name())),
              QString());
    SongRecord second = song("Cut", "Two");
    const StoreError lost = store.insert(second);
    EXPECT_EQ(lost.code, code::kDriverError);
    EXPECT_TRUE(lost.describe().contains(store.filePath())) << lost.describe().toStdString();
    store.rollback();

    SongRecord later = song("After", "Reconnect");
    ASSERT_TRUE(store.insert(later).ok());
    const std::unique_ptr<PgStore> other = station();
    EXPECT_EQ(other->count(TableId::Tunarium), 1);
    EXPECT_EQ(countedOnServer(*other, "Tunarium"), 1);
}

TEST(ServerStoreFaults, EveryRefusalNamesTheServerWithoutAPassword) {
    SKIP_WITHOUT_TEST_SERVER();
    test::ServerDatabase db;
    struct Case {
        QString location;
        int code;
        QString says;
    };
    const Case cases[] = {
        {"host=/nonexistent/socket-folder dbname=music user=dj", code::kDriverError, "dj@/nonexistent/socket-folder"},
        {"postgresql://dj:secret@localhost/music", code::kDriverError, "~/.pgpass"},
        {db.location() + "_missing", code::kDriverError, db.name() + "_missing"},
        {db.location(), code::kInvalidDataFile, "server init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        PgStore s;
        const StoreError e = s.open(c.location);
        EXPECT_EQ(e.code, c.code);
        EXPECT_TRUE(e.describe().contains(c.says)) << e.describe().toStdString();
        EXPECT_FALSE(e.describe().contains("secret")) << e.describe().toStdString();
        EXPECT_FALSE(s.isOpen());
    }
    EXPECT_TRUE(isServerLocation("postgresql://localhost/music"));
    EXPECT_TRUE(isServerLocation("host=db dbname=music"));
    EXPECT_FALSE(isServerLocation("/home/dj/Music Collection"));
}

TEST_F(ServerStoreTest, ACollectionOfANewerVersionIsRefusedUntouched) {
    ASSERT_TRUE(store.exec("UPDATE \"_structure\" SET version = 999 WHERE label = 'Album'").ok());
    store.close();
    PgStore later;
    const StoreError e = later.open(db.location());
    EXPECT_EQ(e.code, code::kLayoutDiffers);
    EXPECT_TRUE(e.describe().contains("newer version")) << e.describe().toStdString();
    EXPECT_TRUE(e.describe().contains("Album")) << e.describe().toStdString();
    PgStore again;
    EXPECT_EQ(again.initialize(db.location()).code, code::kAlreadyOpen);
}
