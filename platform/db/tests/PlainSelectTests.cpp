// Which statements count as a plain single-table SELECT, whose rows keep their count when
// the rowid is added to them.
#include "platform/db/QueryResult.h"
#include <gtest/gtest.h>

TEST(IsPlainSelect, LooksAtTheWordsOutsideQuotedTextsAndNames) {
  struct Case { const char* sql; bool plain; };
  // Statements go in as bytes, so the case with non-ASCII text checks that multibyte text inside
  // quotes hides a keyword just as ASCII text does; each failure prints its statement.
  for (const Case& c : std::initializer_list<Case>{
         {"select * from TGZ where GZMonth='202412' order by DepartName,EmpName", true},
         {"  \n\tSELECT\nID from t", true},
         {"Select * from TGZ where EmpName like '%group by%' or Memo='union''s' or [having]=1 or \"except\"=2", true},
         {"select * from t where a='it''s' and b=1 group by b", false},
         {"select grouping, byline from t", true},
         {"select a from t group\n by a", false},
         {"select a from t group/**/by a", true},
         {"select count(*) from t having 1", false},
         {"select a from t union select b from u", false},
         {"select a from t INTERSECT select b from u", false},
         {"select a from t except select b from u", false},
         {"Select Distinct DepartName from TGZ", false},
         {"select distinct(a) from t", false},
         {"select 职员 from t where 部门='一 union 二'", true},
         {"select a from t where b='unclosed union", false},
         {"select* from t", false},
         {"selected from t", false},
         {"update t set a=1", false},
         {"(select a from t)", false},
         {"with x as (select 1) select * from x", false},
         {"select", false},
         {"", false}})
    EXPECT_EQ(IsPlainSelect(QByteArray(c.sql)), c.plain) << c.sql;
}
