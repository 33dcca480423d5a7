/*
 * Checks that LineFramer turns serial chunks into lines. Feed hands out everything pending as one
 * trimmed line as soon as a chunk holds a carriage return; otherwise it keeps the bytes and
 * returns nothing. Pending shows what waits, and MaxPending caps how much may wait before all of
 * it is dropped. TrimControl strips every character up to and including space from both ends.
 */
#include "LineFramer.h"

#include <QtTest>

class TestLineFramer : public QObject
{
    Q_OBJECT

private slots:
    // Chunks are fed in order; the lines column lists what each chunk handed out ("-" for
    // nothing), and pending is what waits afterwards.
    void framesChunksIntoTrimmedLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("pending");

        QTest::newRow("one answer")
            << QList<QByteArray>{"#no chipx\r"} << QStringList{"#no chipx"} << "";
        QTest::newRow("split over two chunks")
            << QList<QByteArray>{"#no ch", "ipx\r"} << QStringList{"-", "#no chipx"} << "";
        QTest::newRow("line feed after the carriage return is trimmed")
            << QList<QByteArray>{"#no chipx\r\n"} << QStringList{"#no chipx"} << "";
        // The "\n" stays pending and is trimmed off the front once the "\r" in the next chunk ends
        // the line.
        QTest::newRow("a line feed alone ends nothing")
            << QList<QByteArray>{"#x,1,A,1,0\n", "\r"} << QStringList{"-", "#x,1,A,1,0"} << "";
        // A return only marks that a line is ready, so both answers come out together with the
        // inner "\r" kept, since only the ends are trimmed.
        QTest::newRow("two answers in one chunk are one line")
            << QList<QByteArray>{"#no chipx\r#no chipx\r"} << QStringList{"#no chipx\r#no chipx"}
            << "";
        QTest::newRow("bytes after the return belong to the line")
            << QList<QByteArray>{"#no chipx\r#x,1"} << QStringList{"#no chipx\r#x,1"} << "";
        // Trimming stops at characters above space: the trailing \x7f stays, while the tab, space
        // and \x01 in front and the "\r" behind are removed.
        QTest::newRow("control characters and spaces around are trimmed")
            << QList<QByteArray>{QByteArray("\t \x01#x,1, A ,1,0 \x7f\r")}
            << QStringList{QString("#x,1, A ,1,0 \x7f")} << "";
        QTest::newRow("8-bit text") << QList<QByteArray>{"#x,1,\xe9\x80,1,0\r"}
                                    << QStringList{QString::fromUtf8("#x,1,é€,1,0")} << "";
        QTest::newRow("a lone return gives an empty line")
            << QList<QByteArray>{"\r"} << QStringList{""} << "";
        // Without a return nothing comes out, and the bytes wait as Pending.
        QTest::newRow("waiting") << QList<QByteArray>{"#x,1"} << QStringList{"-"} << "#x,1";
    }

    void framesChunksIntoTrimmedLines()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, lines);
        QFETCH(QString, pending);
        LineFramer framer;
        QStringList got;
        for (const QByteArray &chunk : chunks) {
            // Each chunk yields one entry, "-" when Feed returned nothing, so the lists line up
            // with the lines column.
            const auto line = framer.Feed(chunk);
            got << (line ? *line : QStringLiteral("-"));
        }
        QCOMPARE(got, lines);
        QCOMPARE(framer.Pending(), pending);
    }

    void noiseWithoutAReturnIsDroppedOnceItPassesTheCap()
    {
        LineFramer framer;
        // Exactly MaxPending bytes without a return are still kept whole.
        QVERIFY(!framer.Feed(QByteArray(LineFramer::MaxPending, 'z')));
        QCOMPARE(framer.Pending().size(), LineFramer::MaxPending); // up to the cap it is kept
        // One byte past the cap drops everything pending, not just the overflow, and the next full
        // answer frames normally.
        QVERIFY(!framer.Feed("z"));
        QCOMPARE(framer.Pending(), QString());
        QCOMPARE(framer.Feed("#no chipx\r"), std::optional<QString>("#no chipx"));
    }

    void trimRemovesEverythingUpToTheSpace()
    {
        // The explicit length 7 keeps the leading NUL, which would otherwise end the string; \x00,
        // \x1f, the spaces and "\r\n" are all trimmed, leaving "1".
        QCOMPARE(TrimControl(QString::fromLatin1("\x00\x1f 1 \r\n", 7)), QString("1"));
        QCOMPARE(TrimControl(" \t "), QString());
        QCOMPARE(TrimControl("a b"), QString("a b"));
    }
};

QTEST_GUILESS_MAIN(TestLineFramer)
#include "tst_lineframer.moc"
