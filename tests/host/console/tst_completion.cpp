// SPDX-FileCopyrightText: 2026 The auxCtrl authors
// SPDX-License-Identifier: MIT

// Tab at the console: what may stand where a word is being typed, for every
// word of a step, from the table of commands; file names for the picture
// steps. The terminal itself is tst_auxhost's.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ScenarioCommands.h"
#include "StepCompletion.h"

// Checks the choices that StepCompletion::of gives for a half-typed line, without any terminal.
// Each table row holds a line up to the cursor, and one shared test body splits it at the last
// blank and compares the words, the hints and the open flag that come back. Rows about pictures
// depend on a small temporary folder tree that is filled once before any row runs. A separate test
// ties the empty first word to the list in ScenarioCommands.
class TestCompletion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void choices_data();
    void choices();
    void firstWordsAreTheCommands();

private:
    // Lives as long as the test object, so the files made in initTestCase are there for each row;
    // the folder is removed when the object goes.
    QTemporaryDir m_dir;
};

void TestCompletion::initTestCase()
{
    // The folder comes first because opening a QFile for writing creates the file but not its
    // parent; mkpath makes both pictures and pictures/old.
    QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("pictures/old")));
    // notes.txt is there to be left out: no row expects it. connected.png is made before
    // closed.png, while the row "in a folder" expects closed first, so creation order must not
    // show.
    for (const char *name : {"pictures/connected.png", "pictures/closed.png", "pictures/notes.txt", "top.png"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void TestCompletion::choices_data()
{
    QTest::addColumn<QString>("line"); // up to the cursor; the word being typed is after its last blank
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("hints");
    QTest::addColumn<bool>("open");

    QTest::newRow("a command") << "sett" << QStringList{"settle"} << QStringList() << false;
    // QCOMPARE on lists is sensitive to order, so start-result has to come before start-delay
    // here, which is not alphabetical.
    QTest::newRow("after a time") << "100 st" << QStringList{"start-result", "start-delay"} << QStringList() << false;
    QTest::newRow("after +ms") << "+50 qu" << QStringList{"quit"} << QStringList() << false;
    QTest::newRow("the console's own") << "pen" << QStringList{"pending"} << QStringList() << false;
    QTest::newRow("up|down and restart") << "app-common " << QStringList{"up", "down", "restart"} << QStringList() << false;
    QTest::newRow("up") << "app-common u" << QStringList{"up"} << QStringList() << false;
    QTest::newRow("on|off") << "attach-null o" << QStringList{"on", "off"} << QStringList() << false;
    QTest::newRow("ok|fail") << "start-result f" << QStringList{"fail"} << QStringList() << false;
    QTest::newRow("after a whole step") << "app-common up " << QStringList() << QStringList() << false;
    QTest::newRow("a value") << "aux " << QStringList() << QStringList{"N"} << false;
    QTest::newRow("milliseconds") << "start-delay " << QStringList() << QStringList{"MS"} << false;
    QTest::newRow("what expect takes") << "expect "
                                       << QStringList{"signal", "no", "read", "registrations", "platform-log", "qt-debug", "picture"}
                                       << QStringList() << false;
    QTest::newRow("the signals") << "expect signal " << QStringList{"auxConnectStateChanged(", "enterAUX()"} << QStringList() << false;
    // open is expected true only when the single word left is itself unfinished: here it ends in
    // "(", and in the row "a folder" it ends in "/". With two candidates, as in the row above, it
    // stays false.
    QTest::newRow("a signal's value goes in") << "expect signal aux" << QStringList{"auxConnectStateChanged("} << QStringList()
                                              << true;
    QTest::newRow("times or within") << "expect signal auxConnectStateChanged(1) " << QStringList{"within"} << QStringList{"N"} << false;
    QTest::newRow("times") << "expect signal enterAUX() 2 " << QStringList{"times"} << QStringList() << false;
    QTest::newRow("for") << "expect no signal enterAUX " << QStringList{"for"} << QStringList() << false;
    QTest::newRow("no what") << "expect no " << QStringList{"signal", "platform-log", "qt-debug"} << QStringList() << false;
    QTest::newRow("an origin or a quoted text") << "expect platform-log " << QStringList() << QStringList{"MODULE/LEVEL", "\"TEXT\""}
                                                << false;
    QTest::newRow("a quoted text after the origin") << "expect qt-debug default/debug " << QStringList() << QStringList{"\"TEXT\""} << false;
    QTest::newRow("a message's origin") << "expect no qt-debug " << QStringList() << QStringList{"CATEGORY/TYPE", "\"TEXT\""} << false;
    // The last blank lies inside the quotes, so the part before the word ends in an unclosed text
    // and nothing may be offered.
    QTest::newRow("inside a quoted text") << "expect platform-log \"reqEnterAUX() " << QStringList() << QStringList() << false;
    // The doubled backslash puts a backslash and an n into the line, not a line break. The closing
    // quote ends the text, so a count may follow.
    QTest::newRow("after a quoted text") << "expect platform-log \"reqEnterAUX() \\n\" " << QStringList() << QStringList{"N"} << false;
    QTest::newRow("times after a quoted text") << "expect qt-debug \"a b\" 2 t" << QStringList{"times"} << QStringList() << false;
    QTest::newRow("pictures and folders") << "screenshot " << QStringList{"pictures/", "top.png"} << QStringList{"FILE.png"} << false;
    QTest::newRow("a folder") << "expect picture pic" << QStringList{"pictures/"} << QStringList{"FILE.png"} << true;
    QTest::newRow("in a folder") << "expect picture pictures/c"
                                 << QStringList{"pictures/closed.png", "pictures/connected.png"} << QStringList{"FILE.png"} << false;
    QTest::newRow("fuzz") << "expect picture top.png f" << QStringList{"fuzz"} << QStringList() << false;
    QTest::newRow("max or animating") << "expect picture top.png fuzz 8 " << QStringList{"max", "animating"} << QStringList() << false;
    // The file is pictures/connected.png, but this step takes the name without its ending.
    QTest::newRow("a reference by name") << "picture pictures/con" << QStringList{"pictures/connected"} << QStringList{"NAME"}
                                         << false;
    QTest::newRow("no such command") << "jump " << QStringList() << QStringList() << false;
}

void TestCompletion::choices()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QFETCH(QStringList, hints);
    QFETCH(bool, open);

    // For "100 st" the last blank is at 3, so start is 4 and the parts are "100 " and "st".
    // Without a blank lastIndexOf gives -1, start is 0, and the whole line is the word.
    const int start = line.lastIndexOf(QLatin1Char(' ')) + 1;
    const StepCompletion::Choices choices = StepCompletion::of(line.left(start), line.mid(start), QDir(m_dir.path()));
    QCOMPARE(choices.words, words);
    QCOMPARE(choices.hints, hints);
    QCOMPARE(choices.open, open);
}

// At the start of a line, every command of the table, once, in its order.
void TestCompletion::firstWordsAreTheCommands()
{
    // Comparing with names() instead of a written-out list lets the table grow without a change
    // here. The second call shows that a leading time leaves the choice of commands the same.
    QCOMPARE(StepCompletion::of(QString(), QString()).words, ScenarioCommands::names());
    QCOMPARE(StepCompletion::of(QStringLiteral("250 "), QString()).words, ScenarioCommands::names());
}

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
