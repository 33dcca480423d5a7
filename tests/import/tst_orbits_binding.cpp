/*
 * Tests the typed binding over an Orbits groups document. BindGroupsDocument parses XML into a
 * TXMLDocument and returns a tree of handles for groups, group, runs, run, categories, competitors
 * and competitor. Their getters read attributes and children, and their setters create them.
 * Reading a missing element gives an empty handle that reports Exists() false and adds no nodes,
 * while writing through that handle creates the whole chain. Integer and by-value text getters
 * follow a process-wide strict or lenient mode, so tests that change it use the ConversionMode
 * guard. Parse failures come back as XMLError naming a line and column.
 */
#include "DRAVOrbits_participant.h"

#include <QtTest>

#include <climits>

namespace {

// Both loading and binding can throw XMLError, as the faulty-document rows show.
std::shared_ptr<IXMLGroupsType> bind(TXMLDocument &doc, const QByteArray &xml)
{
    doc.LoadFromXML(xml);
    return BindGroupsDocument(doc);
}

// Returns the XMLError message, or an empty string if f ran without throwing; other exception
// types pass through and fail the test.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const XMLError &e) {
        return e.message();
    }
    return QString();
}

// Restores the process-wide conversion mode after a test changed it.
class ConversionMode
{
public:
    // Saves the current mode before setting the requested one; the destructor puts the saved mode
    // back even when a failed QCOMPARE returns early.
    explicit ConversionMode(bool strict) : m_old(NullStrictConvert())
    {
        SetNullStrictConvert(strict);
    }
    ~ConversionMode() { SetNullStrictConvert(m_old); }

private:
    bool m_old;
};

} // namespace

class TestOrbitsBinding : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the attribute text to splice into the competitor element, the mode, the
    // expected value, and the expected message; an empty message means the read must succeed.
    void integerAttributesConvertStrictOrLenient_data()
    {
        QTest::addColumn<QByteArray>("attribute");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");

        // Missing and empty attributes share one message, and only strict mode raises it; lenient
        // mode reads 0 for both.
        const QString none = QString("Attribute 'registration' has no value");
        QTest::newRow("missing, strict fails") << QByteArray() << true << 0 << none;
        QTest::newRow("missing, lenient reads 0") << QByteArray() << false << 0 << QString();
        QTest::newRow("empty, strict fails") << QByteArray("registration=''") << true << 0 << none;
        QTest::newRow("empty, lenient reads 0")
            << QByteArray("registration=''") << false << 0 << QString();
        QTest::newRow("number") << QByteArray("registration='12'") << true << 12 << QString();
        // Surrounding blanks are accepted: ' 12 ' reads 12, yet the "only blanks" row below fails
        // even when lenient.
        QTest::newRow("blanks around")
            << QByteArray("registration=' 12 '") << true << 12 << QString();
        QTest::newRow("negative") << QByteArray("registration='-5'") << true << -5 << QString();
        // INT_MIN itself is accepted, while the "too large" row, one past INT_MAX, is rejected.
        QTest::newRow("smallest") << QByteArray("registration='-2147483648'") << true << INT_MIN
                                  << QString();
        const QString bad12a("'12a' is not a valid integer value for attribute 'registration'");
        // Malformed text fails in both modes; leniency only covers absent or empty values.
        QTest::newRow("12a fails strict")
            << QByteArray("registration='12a'") << true << 0 << bad12a;
        QTest::newRow("12a fails lenient")
            << QByteArray("registration='12a'") << false << 0 << bad12a;
        QTest::newRow("too large") << QByteArray("registration='2147483648'") << false << 0
                                   << QString("'2147483648' is not a valid integer value for "
                                              "attribute 'registration'");
        QTest::newRow("fraction") << QByteArray("registration='1.5'") << false << 0
                                  << QString("'1.5' is not a valid integer value for attribute "
                                             "'registration'");
        QTest::newRow("only blanks") << QByteArray("registration='  '") << false << 0
                                     << QString("'  ' is not a valid integer value for attribute "
                                                "'registration'");
    }

    void integerAttributesConvertStrictOrLenient()
    {
        QFETCH(QByteArray, attribute);
        QFETCH(bool, strict);
        QFETCH(int, value);
        QFETCH(QString, error);
        ConversionMode mode(strict);
        TXMLDocument doc;
        // The attribute bytes go straight into the competitor tag; an empty QByteArray leaves the
        // element without the attribute.
        auto groups = bind(doc, "<groups><group><runs><run><competitors><competitor " + attribute +
                                    "/></competitors></run></runs></group></groups>");
        auto competitor = groups->Group(0)->Runs()->Run()->Competitors()->Competitor(0);
        // The -1 sentinel is compared only when no error is expected, because a throw leaves read
        // untouched.
        int read = -1;
        const QString message = errorOf([&] { read = competitor->Registration(); });
        QCOMPARE(message, error);
        if (error.isEmpty())
            QCOMPARE(read, value);
    }

    void textByValueReadsNullAsEmptyOnlyWhenLenient()
    {
        TXMLDocument doc;
        auto groups = bind(doc, "<groups><group><competitors><competitor additional3='x'/>"
                                "<competitor/></competitors></group></groups>");
        auto competitors = groups->Group(0)->Competitors();
        {
            ConversionMode strict(true);
            // A present attribute reads the same in either mode; only the missing one depends on
            // the mode.
            QCOMPARE(competitors->Competitor(0)->Additional3(), QString("x"));
            QCOMPARE(errorOf([&] { competitors->Competitor(1)->Additional3(); }),
                     QString("Attribute 'additional3' has no value"));
            // Plain text members never fail.
            QCOMPARE(competitors->Competitor(1)->Transponders(), QString());
        }
        ConversionMode lenient(false);
        // The same missing attribute reads as an empty string once the mode is lenient.
        QCOMPARE(competitors->Competitor(1)->Additional3(), QString());
    }

    void missingChildrenReadAsEmptyElementsWithoutChangingTheTree()
    {
        TXMLDocument doc;
        auto groups = bind(doc, "<groups><group name='A'/></groups>");
        auto group = groups->Group(0);
        auto runs = group->Runs();
        auto run = runs->Run();
        // Handles for runs and run are returned even though neither element exists.
        QVERIFY(!runs->Exists());
        QVERIFY(!run->Exists());
        // An empty handle still knows its tag name.
        QCOMPARE(run->NodeName(), QString("run"));
        QCOMPARE(run->Name(), QString());
        QCOMPARE(run->Competitors()->Count(), 0);
        QCOMPARE(run->Categories()->Category()->Competitors()->Count(), 0);
        QCOMPARE(group->Competitors()->Count(), 0);
        QCOMPARE(group->Categories(), QString());
        // The group still has no first child, which proves the chain of reads above added no nodes
        // to the tree.
        QVERIFY(!doc.Dom()->documentElement().first_child().first_child());
    }

    void onlyTheFirstRunAndCategoryAreReachable()
    {
        TXMLDocument doc;
        // The document holds two runs and two categories, but the run and category getters take no
        // index.
        auto groups = bind(doc, "<groups><group><runs><run name='one'><categories>"
                                "<category id='1'/><category id='2'/></categories></run>"
                                "<run name='two'/></runs></group></groups>");
        auto run = groups->Group(0)->Runs()->Run();
        QCOMPARE(run->Name(), QString("one"));
        // Id is read as an integer from the attribute text '1'.
        QCOMPARE(run->Categories()->Category()->Id(), 1);
    }

    void collectionsCountOnlyTheirItemTag()
    {
        TXMLDocument doc;
        // The comment, the other element and the text node between the groups are skipped when
        // counting and indexing.
        auto groups = bind(doc, "<groups><group name='first'/><!-- note --><other/>text"
                                "<group name='second'/></groups>");
        QCOMPARE(groups->Count(), 2);
        QCOMPARE(groups->Group(1)->Name(), QString("second"));
        // An index out of range on either side throws, and the message names the index.
        QCOMPARE(errorOf([&] { groups->Group(2); }), QString("List index out of bounds (2)"));
        QCOMPARE(errorOf([&] { groups->Group(-1); }), QString("List index out of bounds (-1)"));
    }

    void groupCategoriesIsTextButRunCategoriesIsTyped()
    {
        TXMLDocument doc;
        // The first group's categories holds text; the second group's categories holds an element
        // instead.
        auto groups = bind(doc, "<groups>"
                                "<group><categories>Elite</categories></group>"
                                "<group><categories><category name='3'/></categories>"
                                "<runs><run><categories><category name='3' image='7' "
                                "description='Nieuwelingen'/></categories></run></runs></group>"
                                "</groups>");
        QCOMPARE(groups->Group(0)->Categories(), QString("Elite"));
        // The group-level getter needs a single text node, so an element child makes it throw.
        QCOMPARE(errorOf([&] { groups->Group(1)->Categories(); }),
                 QString("Element \"categories\" does not contain a single text node"));
        auto category = groups->Group(1)->Runs()->Run()->Categories()->Category();
        // The run category's name is read as an integer, so name='3' gives 3.
        QCOMPARE(category->Name(), 3);
        QCOMPARE(category->Image(), 7);
        QCOMPARE(category->Description(), QString("Nieuwelingen"));
    }

    void childrenReadGenericallyComeBackTyped()
    {
        TXMLDocument doc;
        auto groups = bind(doc, "<groups><group><categories>x</categories><runs><run>"
                                "<categories/><competitors><competitor/></competitors></run>"
                                "</runs></group></groups>");
        // Node and ChildNode return the generic type, but the object behind it is typed, so
        // dynamic_pointer_cast recovers the typed handle.
        QVERIFY(std::dynamic_pointer_cast<IXMLGroupType>(groups->Node(0)));
        auto group = groups->Group(0);
        QVERIFY(std::dynamic_pointer_cast<IXMLRunsType>(group->ChildNode("runs")));
        // The group-level categories is text-valued, so its child handle is not a categories type,
        // though Text still reads "x".
        QVERIFY(!std::dynamic_pointer_cast<IXMLCategoriesType>(group->ChildNode("categories")));
        QCOMPARE(group->ChildNode("categories")->Text(), QString("x"));
        auto run =
            std::dynamic_pointer_cast<IXMLRunType>(group->ChildNode("runs")->ChildNode("run"));
        QVERIFY(run);
        QVERIFY(std::dynamic_pointer_cast<IXMLCategoriesType>(run->ChildNode("categories")));
        auto competitors =
            std::dynamic_pointer_cast<IXMLCompetitorsType>(run->ChildNode("competitors"));
        QVERIFY(competitors);
        QVERIFY(
            std::dynamic_pointer_cast<IXMLCompetitorType>(competitors->ChildNode("competitor")));
        // A missing child is typed as well.
        QVERIFY(std::dynamic_pointer_cast<IXMLCompetitorsType>(group->ChildNode("competitors")));
    }

    void writesCreateMissingElementsAndReadBack()
    {
        // Strict mode, so each read below only succeeds for a value the setters actually wrote.
        ConversionMode strict(true);
        TXMLDocument doc;
        auto groups = bind(doc, "<groups><group/></groups>");
        auto group = groups->Group(0);
        auto run = group->Runs()->Run();
        // Writing through the run handle of a group without runs creates both the runs and the run
        // elements.
        run->SetName("Finale");
        run->SetCountfirst("3");
        QVERIFY(run->Exists());
        QCOMPARE(group->Runs()->Run()->Name(), QString("Finale"));

        auto competitors = group->Runs()->Run()->Competitors();
        // Add appends, Insert(0) goes in front of it and Insert(2) goes after both, giving the
        // order first, second, last.
        auto second = competitors->Add();
        auto first = competitors->Insert(0);
        auto last = competitors->Insert(2);
        first->SetRegistration(7);
        first->SetLastname("Müller");
        second->SetAdditional3("v");
        second->SetPoints(-4);
        last->SetNo("12");
        QCOMPARE(competitors->Count(), 3);
        auto again = group->Runs()->Run()->Competitors();
        QCOMPARE(again->Competitor(0)->Registration(), 7);
        QCOMPARE(again->Competitor(0)->Lastname(), QString("Müller"));
        QCOMPARE(again->Competitor(1)->Additional3(), QString("v"));
        QCOMPARE(again->Competitor(1)->Points(), -4);
        QCOMPARE(again->Competitor(2)->No(), QString("12"));
        // Insert accepts indexes up to Count (2 above appended to a list of 2), so 5 on a list of
        // 3 is out of range.
        QCOMPARE(errorOf([&] { competitors->Insert(5); }), QString("List index out of bounds (5)"));

        auto category = run->Categories()->Category();
        category->SetName(2);
        category->SetId(9);
        // A name written as the integer 2 reads back as 2.
        QCOMPARE(group->Runs()->Run()->Categories()->Category()->Name(), 2);

        // The new group at index 0 pushes the existing one to index 1; only the old group has
        // runs.
        auto newGroup = groups->Insert(0);
        QCOMPARE(groups->Count(), 2);
        QVERIFY(!groups->Group(0)->Runs()->Exists());
        QVERIFY(groups->Group(1)->Runs()->Exists());
        (void)newGroup;
    }

    void removedItemsLeaveEarlierHandlesReadable()
    {
        TXMLDocument doc;
        auto groups = bind(doc, "<groups><group><competitors><competitor lastname='a'/>"
                                "<competitor lastname='b'/><competitor lastname='c'/>"
                                "</competitors></group></groups>");
        auto competitors = groups->Group(0)->Competitors();
        auto a = competitors->Competitor(0);
        auto b = competitors->Competitor(1);
        // Delete(0) removes 'a' from the tree, yet the handle a still reads its attribute.
        competitors->Delete(0);
        QCOMPARE(competitors->Count(), 2);
        QCOMPARE(a->Lastname(), QString("a"));
        // Remove returns the index b had, now 0 after the delete, and -1 once b is gone.
        QCOMPARE(competitors->Remove(b), 0);
        QCOMPARE(competitors->Remove(b), -1);
        QCOMPARE(competitors->Competitor(0)->Lastname(), QString("c"));
        // Clear empties only this competitors list; b stays readable and the group count is
        // unchanged.
        competitors->Clear();
        QCOMPARE(competitors->Count(), 0);
        QCOMPARE(b->Lastname(), QString("b"));
        QCOMPARE(groups->Count(), 1);
    }

    void faultyDocumentsNameLineAndColumn_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");

        QTest::newRow("other document element")
            << QByteArray("<?xml version=\"1.0\"?>\n<!-- x -->\n  <riders/>")
            << QString("The document element is \"riders\", not \"groups\" at line 3, column 3");
        // CRLF counts as one line break; column 10 on "<group></grop>..." is the first letter of
        // the wrong end-tag name.
        QTest::newRow("mismatched tags")
            << QByteArray("<?xml version=\"1.0\"?>\r\n<groups>\r\n<group></grop></groups>")
            << QString("Start-end tags mismatch at line 3, column 10");
        QTest::newRow("truncated file") << QByteArray("<groups>\n  <group name='x'>")
                                        << QString("Start-end tags mismatch at line 2, column 18");
        QTest::newRow("not xml at all") << QByteArray("Naam;Nummer\nJan;12\n")
                                        << QString("No document element found at line 3, column 1");
        QTest::newRow("empty file")
            << QByteArray() << QString("No document element found at line 1, column 1");
        QTest::newRow("two document elements")
            << QByteArray("<groups/>\n<groups/>")
            << QString("Only one top level element is allowed at line 2, column 2");
        // With no declaration the bytes are read as UTF-8; the bad byte is at column 15, just
        // after "<group name='M".
        QTest::newRow("invalid utf-8")
            << QByteArray("<groups>\n<group name='M\xFCller'/></groups>")
            << QString("Invalid character in the text at line 2, column 15");
        // The control byte comes right after "<groups>", at column 9.
        QTest::newRow("control character")
            << QByteArray("<groups>\x01</groups>")
            << QString("Invalid character in the text at line 1, column 9");
        QTest::newRow("unknown encoding")
            << QByteArray("<?xml version='1.0' encoding='koi8-r'?><groups/>")
            << QString("Unsupported encoding \"koi8-r\" at line 1, column 31");
    }

    void faultyDocumentsNameLineAndColumn()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        TXMLDocument doc;
        QCOMPARE(errorOf([&] { bind(doc, xml); }), error);
    }

    void encodingsAreDecodedBeforeParsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // Every row must decode to this same name, whatever encoding carried it.
        const QString name = QString::fromUtf8("Müller €");
        QTest::newRow("utf-8 declared")
            << ("<?xml version='1.0' encoding='UTF-8'?><groups><group name='" + name.toUtf8() +
                "'/></groups>");
        QTest::newRow("utf-8 with bom")
            << ("\xEF\xBB\xBF<groups><group name='" + name.toUtf8() + "'/></groups>");
        // The Windows-1252 row writes its bytes directly and must still decode to the same name.
        QTest::newRow("windows-1252")
            << QByteArray("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n"
                          "<groups><group name='M\xFCller \x80'/></groups>");
        const QString utf16 =
            "<?xml version='1.0' encoding='UTF-16'?><groups><group name='" + name + "'/></groups>";
        // Builds UTF-16 little-endian by hand: a byte-order mark, then each code unit as its low
        // byte followed by its high byte.
        QByteArray le("\xFF\xFE");
        for (QChar c : utf16)
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QTest::newRow("utf-16 little endian") << le;
    }

    void encodingsAreDecodedBeforeParsing()
    {
        QFETCH(QByteArray, bytes);
        TXMLDocument doc;
        QCOMPARE(bind(doc, bytes)->Group(0)->Name(), QString::fromUtf8("Müller €"));
    }

    void latin1IsReadAsLatin1()
    {
        TXMLDocument doc;
        // The byte that fails as undeclared UTF-8 in the faulty-document rows reads back correctly
        // once ISO-8859-1 is declared.
        auto groups = bind(doc, "<?xml version='1.0' encoding='ISO-8859-1'?>"
                                "<groups><group name='M\xFCller'/></groups>");
        QCOMPARE(groups->Group(0)->Name(), QString::fromUtf8("Müller"));
    }

    void bindingActivatesTheDocumentFromItsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.xml");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<groups><group name='A'/></groups>");
        f.close();
        TXMLDocument doc;
        doc.SetFileName(path);
        // A document given only a file name stays inactive until it is bound.
        QVERIFY(!doc.Active());
        auto groups = BindGroupsDocument(doc);
        QVERIFY(doc.Active());
        QCOMPARE(groups->Group(0)->Name(), QString("A"));
        // Handles keep the tree alive after the document is closed.
        doc.SetActive(false);
        QCOMPARE(groups->Group(0)->Name(), QString("A"));

        doc.SetFileName(dir.filePath("missing.xml"));
        // Opening a missing file throws and leaves the document inactive.
        QVERIFY(errorOf([&] { doc.SetActive(true); }).startsWith("Cannot open file"));
        QVERIFY(!doc.Active());
    }
};

// Only documents and handles are tested, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestOrbitsBinding)
#include "tst_orbits_binding.moc"
