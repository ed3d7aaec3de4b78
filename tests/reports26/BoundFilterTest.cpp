// Filters with bound text values: the "?" places take the values as text whatever they hold,
// a value never changes the expression, places and values must pair up, and a table keeps
// its bound filter across closing and opening.
#include "Reports26Fixture.h"

#include "db/DbError.h"
#include "db/Expression.h"

using namespace reportstest;

namespace {

struct BoundFilter : Reports26Fixture {};

TEST_F(BoundFilter, ValuesAreTextsNeverExpressionText)
{
    const QList<db::FieldDef> fields = {db::charField("HOMEP", 10)};
    for (const QString& v : {QString("B1\" or \"\" = \""), QString("' .OR. .T. .OR. '"), QString(")) or ((")}) {
        auto e = db::Expression::parse("LEFT(HOMEP, LEN(?)) == ?", fields, {v, v});
        EXPECT_EQ(e->resultType(), db::ValueType::Logical);
    }
    EXPECT_THROW(db::Expression::parse("HOMEP = ?", fields, {}), db::DbError);
    EXPECT_THROW(db::Expression::parse("HOMEP = ?", fields, {"A", "B"}), db::DbError);
    // Without values a "?" stays what it was before (not an operator).
    EXPECT_THROW(db::Expression::parse("HOMEP = ?", fields), db::DbError);
}

TEST_F(BoundFilter, ATableKeepsItsBoundFilter)
{
    add("RENTER", {{"RENTER", 1}, {"SURNAME", "O'Neil"}, {"HOMEP", "B1 1AA"}});
    add("RENTER", {{"RENTER", 2}, {"SURNAME", "Smith"}, {"HOMEP", "B\"1"}});
    db::Table t;
    t.setFolder(folder);
    t.setTableName("RENTER");
    t.setFilter("LEFT(SURNAME, LEN(?)) == ?", {"O'N", "O'N"});
    t.setFiltered(true);
    t.open();
    t.first();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t.field("RENTER").asInteger(), 1);
    t.setFilter("LEFT(HOMEP, LEN(?)) == ?", {"B\"", "B\""});
    t.first();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t.field("RENTER").asInteger(), 2);
    EXPECT_EQ(t.recordCount(), 1);
    t.close();
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
    t.setFilter(QString());
    EXPECT_EQ(t.recordCount(), 2);
}

} // namespace
