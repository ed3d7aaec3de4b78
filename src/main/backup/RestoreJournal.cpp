/*
 * Carries a restore across a program end by means of a small text journal and a mark in the
 * database. Before the tables change, a restore takes a plan from NewRestorePlan, fills in its
 * moves, writes it with WriteRestoreJournal and calls PrepareRestoreMarks; RecordRestoreMark then
 * belongs in the transaction that replaces the tables. SettleRestoreJournal reads the plan back
 * and lets the mark decide between making the moves and dropping the staged files. It can be
 * repeated after an interruption, because a move already made counts as done.
 */
#include "main/backup/RestoreJournal.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "platform/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr const char* JournalName = ".restore.journal";
constexpr const char* FirstLine = "restore journal 1";
constexpr const char* MarksTable = "_qn_restore_marks";
// A journal lists one line per file; far more than any restore moves.
constexpr qint64 MaxJournalBytes = qint64(64) << 20;

bool isStageName(const QString& name)
{
    // The name is later joined to the data folder and removed with its contents, so the pattern
    // admits no slash or further dot: .restore-a1B2 passes, .restore-../x does not.
    static const QRegularExpression pattern("^\\.restore-[A-Za-z0-9]{1,32}$");
    return pattern.match(name).hasMatch();
}

// "data/NAME", "quotes/NAME" or "reports/NAME".
bool isStagedFile(const QString& from)
{
    const QStringList parts = from.split('/');
    return parts.size() == 2 && (parts[0] == "data" || parts[0] == "quotes" || parts[0] == "reports") &&
           platform::FtpClient::isPlainName(parts[1]);
}

// "NAME", "VemkoQuotes/NAME" or "MonthEnd/NAME" (the folder in any letter case).
bool isPlace(const QString& to)
{
    const QStringList parts = to.split('/');
    if (parts.size() == 1)
        return platform::FtpClient::isPlainName(parts[0]);
    return parts.size() == 2 &&
           (parts[0].compare("VemkoQuotes", Qt::CaseInsensitive) == 0 ||
            parts[0].compare("MonthEnd", Qt::CaseInsensitive) == 0) &&
           platform::FtpClient::isPlainName(parts[1]);
}

// Reads the journal line by line; false when it is not one this system writes.
bool readJournal(const QString& path, TRestorePlan& plan)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxJournalBytes)
        return false;
    const QByteArray all = f.readAll();
    // The writer ends with a newline, so a text without one was cut short.
    if (all.size() != f.size() || !all.endsWith('\n'))
        return false;
    const QList<QByteArray> lines = all.left(all.size() - 1).split('\n');
    // Heading, mark, stage and end make four lines, which is a journal with no moves.
    if (lines.size() < 4 || lines.first() != FirstLine)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        const QStringList parts = line.split('\t');
        if (i == 1) {
            if (parts.size() != 2 || parts[0] != "mark" || QUuid(parts[1]).isNull())
                return false;
            plan.mark = parts[1];
        } else if (i == 2) {
            if (parts.size() != 2 || parts[0] != "stage" || !isStageName(parts[1]))
                return false;
            plan.stage = parts[1];
        } else if (i == lines.size() - 1) {
            // The count reveals missing move lines. A text that is no number converts to 0, which
            // would match an empty plan, hence the extra test of ok.
            bool ok = false;
            if (parts.size() != 2 || parts[0] != "end" || parts[1].toLongLong(&ok) != plan.moves.size() || !ok)
                return false;
        } else {
            if (parts.size() != 3 || parts[0] != "move" || !isStagedFile(parts[1]) || !isPlace(parts[2]))
                return false;
            plan.moves << TRestoreMove{parts[1], parts[2]};
        }
    }
    return true;
}

bool hasMark(db::Database& database, const QString& mark)
{
    // The table name is set into the text because SQL can bind values but not names.
    auto st = database.newStatement(QString("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(MarksTable));
    st->bindText(1, mark);
    return st->step() && st->columnInt(0) > 0;
}

void removeMark(db::Database& database, const QString& mark)
{
    auto st = database.newStatement(QString("DELETE FROM %1 WHERE id = ?").arg(MarksTable));
    st->bindText(1, mark);
    st->exec();
}

// Puts a staged file in place; true when it is there (now or already). Its folder exists.
bool moveIntoPlace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    // A rename replaces the old file in one step.
    if (::rename(source.constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // ENOENT can also mean that the target folder is missing, so the source is checked too: when
    // it is gone, an earlier run moved it.
    if (errno == ENOENT && !QFileInfo::exists(from))
        return true; // moved before the program ended
    // A copy serves across file systems.
    struct stat st {};
    if (::lstat(source.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // QFile::copy refuses to overwrite, so the old file goes first. The staged file is removed
    // last and remains as the source if the copy fails.
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::remove(from);
}

void removeStage(const QString& dataFolder, const QString& stage)
{
    const QFileInfo info(QDir(dataFolder).filePath(stage));
    if (info.isSymLink())
        QFile::remove(info.filePath());
    else if (info.isDir())
        QDir(info.filePath()).removeRecursively();
}

} // namespace

QString RestoreJournalPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(JournalName);
}

TRestorePlan NewRestorePlan(const QString& dataFolder, const QString& stageFolder)
{
    TRestorePlan plan;
    plan.mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // For a work folder directly in the data folder this is its bare name; a deeper one would give
    // a slash, and readJournal would refuse the journal.
    plan.stage = QDir(dataFolder).relativeFilePath(stageFolder);
    return plan;
}

bool WriteRestoreJournal(const QString& dataFolder, const TRestorePlan& plan, QString* error)
{
    // Two moves give six lines: heading, mark, stage, two moves and an end line with 2. Tabs and
    // newlines separate the fields, so no name in a move may hold either.
    QByteArray text = QByteArray(FirstLine) + '\n';
    text += "mark\t" + plan.mark.toUtf8() + '\n';
    text += "stage\t" + plan.stage.toUtf8() + '\n';
    for (const TRestoreMove& m : plan.moves)
        text += "move\t" + m.from.toUtf8() + '\t' + m.to.toUtf8() + '\n';
    text += "end\t" + QByteArray::number(plan.moves.size()) + '\n';
    // QSaveFile writes a temporary file and renames it on commit, so a partly written journal does
    // not appear under the real name.
    QSaveFile f(RestoreJournalPath(dataFolder));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit()) {
        if (error)
            *error = "The file " + RestoreJournalPath(dataFolder) + " cannot be written: " + f.errorString();
        return false;
    }
    return true;
}

void PrepareRestoreMarks(db::Database& database)
{
    database.exec(QString("CREATE TABLE IF NOT EXISTS %1 (id TEXT PRIMARY KEY)").arg(MarksTable));
}

void RecordRestoreMark(db::Database& database, const QString& mark)
{
    auto st = database.newStatement(QString("INSERT INTO %1 (id) VALUES (?)").arg(MarksTable));
    st->bindText(1, mark);
    st->exec();
}

RestoreJournalOutcome SettleRestoreJournal(const QString& dataFolder, const std::function<void(int, int)>& moved)
{
    const QString journal = RestoreJournalPath(dataFolder);
    if (dataFolder.isEmpty() || !QFileInfo::exists(journal))
        return RestoreJournalOutcome::None;
    TRestorePlan plan;
    if (!readJournal(journal, plan)) {
        QFile::remove(journal);
        return RestoreJournalOutcome::Refused;
    }
    bool committed = false;
    std::shared_ptr<db::Database> database;
    try {
        database = db::Database::openFolder(dataFolder);
        // A database that has never seen a restore lacks the table; creating it makes the query
        // answer "no mark" instead of failing.
        PrepareRestoreMarks(*database);
        committed = hasMark(*database, plan.mark);
    } catch (const db::DbError&) {
        // Without an answer neither finishing nor undoing is justified, so journal and work folder
        // stay for the next call.
        return RestoreJournalOutcome::Pending;
    }
    if (!committed) {
        // The tables were not replaced, and nothing was moved before they were.
        QFile::remove(journal);
        // With the journal gone first, a program end here leaves just a work folder, which
        // RemoveLeftovers clears by its name pattern.
        removeStage(dataFolder, plan.stage);
        return RestoreJournalOutcome::Undone;
    }
    const QDir data(dataFolder);
    const QDir stage(data.filePath(plan.stage));
    // moveIntoPlace needs the target folder, so the first move into each of these two creates it:
    // MonthEnd/x gives the path MonthEnd.
    for (const char* sub : {"VemkoQuotes", "MonthEnd"})
        for (const TRestoreMove& m : plan.moves)
            if (m.to.startsWith(QString(sub) + '/', Qt::CaseInsensitive)) {
                data.mkpath(QFileInfo(m.to).path());
                break;
            }
    int done = 0;
    // Stops at the first failure. The next call starts again from the first move; those already
    // made pass at once and are reported to moved again.
    for (const TRestoreMove& m : plan.moves) {
        if (!moveIntoPlace(stage.filePath(m.from), data.filePath(m.to)))
            return RestoreJournalOutcome::Pending;
        if (moved)
            moved(++done, int(plan.moves.size()));
    }
    try {
        removeMark(*database, plan.mark);
    } catch (const db::DbError&) {
        // A mark left behind is harmless: no other journal names it.
    }
    // The mark goes before the journal. If the program ends between the two, the next call finds
    // no mark and takes the undo path, which loses nothing because the staged files have been
    // moved out.
    QFile::remove(journal);
    removeStage(dataFolder, plan.stage);
    return RestoreJournalOutcome::Finished;
}
