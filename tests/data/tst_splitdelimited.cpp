/*
 * Table-driven checks that SplitDelimited breaks a text at one delimiter character into a
 * DelimitedList: spaces and tabs stay, a double-quoted field is one value in which a doubled quote
 * stands for one quote, and an unclosed quote runs to the end. Indexing past the last field must
 * throw a TableError.
 */
#include "SplitDelimited.h"

#include <QtTest>

class TestSplitDelimited : public QObject
{
    Q_OBJECT

private slots:
    // Empty text yields no fields, while a lone delimiter yields two empty ones.
    void splitsStrictlyAndQuoteAware_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");

        QTest::newRow("scan line")
            << "#x,1,ABC1234, 57 ,0" << QStringList{"#x", "1", "ABC1234", " 57 ", "0"};
        QTest::newRow("empty text has no fields") << "" << QStringList{};
        QTest::newRow("spaces and tabs stay") << " a\t, b " << QStringList{" a\t", " b "};
        QTest::newRow("consecutive delimiters") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("leading delimiter") << ",a" << QStringList{"", "a"};
        QTest::newRow("trailing delimiter") << "a," << QStringList{"a", ""};
        QTest::newRow("only a delimiter") << "," << QStringList{"", ""};
        QTest::newRow("quoted with delimiter") << "\"a,b\",c" << QStringList{"a,b", "c"};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << QStringList{"say \"hi\"", "x"};
        QTest::newRow("unclosed quote runs to the end") << "\"a,b" << QStringList{"a,b"};
        // After a closing quote, the rest up to the next delimiter comes back as a field of its
        // own, cd, not joined to ab.
        QTest::newRow("text after closing quote is a field")
            << "\"ab\"cd,e" << QStringList{"ab", "cd", "e"};
        QTest::newRow("quote inside a field is ordinary") << "a\"b,c" << QStringList{"a\"b", "c"};
        QTest::newRow("quoted field at the end with delimiter") << "\"a\"," << QStringList{"a", ""};
        QTest::newRow("two codes") << "1234567,7654321" << QStringList{"1234567", "7654321"};
    }

    void splitsStrictlyAndQuoteAware()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        DelimitedList list;
        // The leftover item shows that SplitDelimited replaces what the list held instead of
        // appending to it.
        list.Add("stale");
        SplitDelimited(',', text, list);
        QCOMPARE(list.Items(), fields);
    }

    void readingAMissingFieldIsAnError()
    {
        DelimitedList list;
        SplitDelimited(',', "#x,1", list);
        try {
            (void)list[2];
            QFAIL("no error");
        } catch (const TableError &e) {
            QCOMPARE(e.message(), QString("List index out of bounds (2)"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSplitDelimited)
#include "tst_splitdelimited.moc"
