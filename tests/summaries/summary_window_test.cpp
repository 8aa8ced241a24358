// The summary window in the real main window, headless: the result of a run, saving
// and reloading summary documents (checked byte by byte), the refusals, the close
// question, the toolbars, the chart and information commands. Printing is in
// summary_print_test.cpp.
#include "tests/summaries/SummaryWindowFixture.h"

using namespace summarytest;

TEST_F(SummaryWindowTest, ResultShowsTheRowsWithEntriesAndTheTotals) {
  TfSum* w = Result();
  ASSERT_NE(w, nullptr);
  // Row 0 holds the column captions and rows 1 to 4 the four rows that qualify.
  EXPECT_EQ(w->dTab->RowCount(), 5);
  EXPECT_EQ(GridRow(w, 0), (std::vector<std::string>{Caption(15), Caption(16), Caption(17), Caption(106), Caption(107)}));
  // The balance column is income minus expense (0 - 120.50 = -120.50); whole amounts show with no
  // decimals and the others with two.
  EXPECT_EQ(GridRow(w, 1), (std::vector<std::string>{"Food(FOOD)", "0", "120.50", "-120.50", "3"}));
  EXPECT_EQ(GridRow(w, 2), (std::vector<std::string>{"Salary(SAL)", "2500", "0", "2500", "1"}));
  // A negative income with entries is shown; the linked and informative rows are not.
  EXPECT_EQ(GridRow(w, 3), (std::vector<std::string>{"Food(JED)", "-10", "0", "-10", "1"}));
  // This row's label is message 10 formatted with "XY"; its balance is 5 - 2.25 = 2.75.
  EXPECT_EQ(GridRow(w, 4), (std::vector<std::string>{summaries::FormatMessage(10, {"XY"}), "5", "2.25", "2.75", "2"}));
  EXPECT_EQ(Text(w->lcelkom), "Celkom");
  // The totals add the shown rows: income 0+2500-10+5 = 2495, expense 120.50+2.25 = 122.75,
  // balance 2495-122.75 = 2372.25, entries 3+1+1+2 = 7.
  EXPECT_EQ(Text(w->lprijem), "2495");
  EXPECT_EQ(Text(w->lvydavok), "122.75");
  EXPECT_EQ(Text(w->lzostatok), "2372.25");
  EXPECT_EQ(Text(w->lpol), "7");
  // A fresh result is unsaved, so it counts as modified and its title and DocumentPath are
  // Caption(1) until the first save.
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(platform::QStringToAnsi(w->windowTitle()), Caption(1));
  EXPECT_EQ(w->DocumentPath, Caption(1));
  EXPECT_EQ(form->StatusText(1), GetLangText(OptionTexts, 13));
  EXPECT_EQ(w->objectName(), QStringLiteral("fSum"));
  // A second result opened while the first is still open gets a distinct object name.
  EXPECT_EQ(Result()->objectName(), QStringLiteral("fSum_1"));
}

TEST_F(SummaryWindowTest, HeaderNamesTheKindAndPeriod) {
  const QDate first(2025, 3, 1), last(2025, 3, 31);
  struct Case {
    TSummaryKind kind;
    std::string period;
  };
  // Monthly gives month name and year, yearly the year, and total no period; a date range gives
  // from-to; kind 7 matches none of the named kinds and gives no period text.
  const Case cases[] = {{skMonthly, MonthNames[3] + "/2025"},
                        {skYearly, "2025"},
                        {skTotal, ""},
                        {skDateRange, "28.2.2025-31.3.2025"},  // begins with the day before the first
                        {7, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    SummaryKind = c.kind;
    // The one subtracted here moves the range start to the day before the first, as the expected
    // "28.2.2025" shows; the times of day do not reach the text.
    SummaryFrom = platform::DateTimeToValue(QDateTime(first, QTime(15, 24, 37))) - 1;
    SummaryTo = platform::DateTimeToValue(QDateTime(last, QTime(15, 24, 29)));
    const TSummaryHeader& h = Result()->SummaryHeader;
    // Magic is four bytes with no terminator, so the string is built with an explicit length.
    EXPECT_EQ(std::string(h.Magic, 4), "SUM3");
    EXPECT_EQ(h.CreationDate.str(), platform::DateToShortText(QDate::currentDate()));
    EXPECT_EQ(h.SummaryKind, c.kind);
    EXPECT_EQ(h.PeriodText.str(), c.period);
    // Four records, one for each data row of the grid; an owner key of 0 means the header carries
    // no lock.
    EXPECT_EQ(h.DocumentCount, 4);
    EXPECT_EQ(h.OwnerKey, 0);
  }
}

TEST_F(SummaryWindowTest, SavedSummaryIsWrittenAsItsFileAndReloadsTheSame) {
  TfSum* w = Result();
  // The chosen name has no extension, so the file written is report.sm3.
  SaveAs(w, UserFile("report"));
  const std::string path = UserFile("report.sm3");
  EXPECT_EQ(w->DocumentPath, path);
  EXPECT_EQ(platform::QStringToFileName(w->windowTitle()), path);
  // After a successful save the window is unmodified and its title and DocumentPath become the
  // full file path.
  EXPECT_FALSE(w->Modified);
  EXPECT_FALSE(SummarySaveCancelled);
  EXPECT_EQ(form->StatusText(0), Message(2));
  // The file is the header followed by one record per data row, each with name, income, expense
  // and count; no balance is stored, so the loaded window recomputes it.
  const std::string expected =
      HeaderBytes(platform::DateToShortText(QDate::currentDate()), 0, MonthNames[3] + "/2025", 4, 0) +
      RowBytes({"Food(FOOD)", 0, 120.5, 3}) + RowBytes({"Salary(SAL)", 2500, 0, 1}) +
      RowBytes({"Food(JED)", -10, 0, 1}) + RowBytes({summaries::FormatMessage(10, {"XY"}), 5, 2.25, 2});
  EXPECT_EQ(ReadFileBytes(path), expected);

  TfSum* loaded = OpenSummaryWindow(path);
  ASSERT_NE(loaded, nullptr);
  // A loaded window is titled with the file name alone, not the full path.
  EXPECT_EQ(platform::QStringToAnsi(loaded->windowTitle()), "report.sm3");
  EXPECT_FALSE(loaded->Modified);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(GridRow(loaded, r), GridRow(w, r)) << r;
  // A loaded window's totals caption is Caption(108), where a fresh result shows "Celkom".
  EXPECT_EQ(Text(loaded->lcelkom), Caption(108));
  // A pointer to member walks the four totals labels so each is compared between the saved and the
  // loaded window.
  for (QLabel* TfSum::*label : {&TfSum::lprijem, &TfSum::lvydavok, &TfSum::lzostatok, &TfSum::lpol})
    EXPECT_EQ(Text(loaded->*label), Text(w->*label));
}

TEST_F(SummaryWindowTest, TheSaveDialogIsBuiltByTheFirstSave) {
  TfSum* w = Result();
  ASSERT_NE(w, nullptr);
  // No file dialog exists until the first save creates one as a child of the window.
  EXPECT_TRUE(w->findChildren<QFileDialog*>().isEmpty());
  SaveAs(w, UserFile("first.sm3"));
  EXPECT_EQ(w->findChildren<QFileDialog*>().size(), 1);
}

TEST_F(SummaryWindowTest, SaveNamesGetTheSummaryExtensionOnlyWithoutADot) {
  struct Case {
    std::string chosen, written;
  };
  QDir().mkpath(QString::fromStdString(UserFile("my.folder")));
  const Case cases[] = {{UserFile("report.old"), UserFile("report.old")},
                        {UserFile("my.folder/plain"), UserFile("my.folder/plain.sm3")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    SaveAs(Result(), c.chosen);
    EXPECT_EQ(ReadFileBytes(c.written).substr(0, 4), "SUM3");
  }
  // "report.old" was written under that exact name, with no extension added.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(UserFile("report.old.sm3"))));
}

TEST_F(SummaryWindowTest, NoQualifyingRowGivesOneBlankRowAndAHeaderOnlyFile) {
  // A row with no income, expense or entries does not qualify, so no row is left.
  SummaryTable = {Row("HOME", "Housing", true, 0, 0, 0)};
  TfSum* w = Result();
  EXPECT_EQ(w->dTab->RowCount(), 2);
  // An empty summary still shows one blank data row below the captions.
  EXPECT_EQ(GridRow(w, 1), (std::vector<std::string>(5, "")));
  EXPECT_EQ(Text(w->lprijem), "0");
  EXPECT_EQ(Text(w->lpol), "0");
  SaveAs(w, UserFile("empty.sm3"));
  // The file is the header alone, 56 bytes with no records; reloading it gives the same blank row.
  EXPECT_EQ(ReadFileBytes(UserFile("empty.sm3")).size(), 56u);
  TfSum* loaded = OpenSummaryWindow(UserFile("empty.sm3"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->dTab->RowCount(), 2);
  EXPECT_EQ(GridRow(loaded, 1), (std::vector<std::string>(5, "")));
  EXPECT_EQ(Text(loaded->lprijem), "0");
}

TEST_F(SummaryWindowTest, AFailedSaveKeepsTheOldFileAndTheUnsavedSummary) {
  TfSum* w = Result();
  const std::string path = UserFile("kept.sm3");
  const std::string old = HeaderBytes("1.1.2020", 2, "", 1, 0) + RowBytes({"Old(OLD)", 1, 0, 1});
  ASSERT_TRUE(WriteFileBytes(path, old));
  // The next commit of the record file throws EInOutError, so the save fails before the old file
  // is replaced.
  platform::FailNextRecordFileCommitForTests(true);
  EXPECT_THROW(SaveAs(w, path), platform::EInOutError);
  // The flag is reset so that later saves commit normally.
  platform::FailNextRecordFileCommitForTests(false);
  EXPECT_EQ(ReadFileBytes(path), old);
  // A failed save leaves the window modified and keeps its unsaved path.
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(w->DocumentPath, Caption(1));
  EXPECT_EQ(form->StatusText(0), Message(2));
}

TEST_F(SummaryWindowTest, FilesThatAreNoSummaryOrAreLockedAreRefused) {
  const std::string good = HeaderBytes("1.1.2020", 2, "", 1, 0) + RowBytes({"Row(R)", 1, 0, 1});
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
    int message;        // 0: an I/O error report instead
  };
  // A missing file, 44 bytes (too short for the 56-byte header), a wrong magic, or a lock with
  // another user's key each bring message 14 or 15; a good header followed by 30 bytes too few for
  // a record brings an I/O error box instead.
  const Case cases[] = {
      {"missing", "", 14},
      {"short", std::string("SUM3", 4) + std::string(40, '\0'), 14},
      {"magic", "SUM4" + good.substr(4), 14},
      {"locked", HeaderBytes("1.1.2020", 2, "", 1, StringKey("PETER")), 15},
      {"partial row", good + std::string(30, '\x01'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = UserFile(std::string(c.name) + ".sm3");
    if (!c.bytes.empty()) {
      ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    }
    ModalResponder responder;
    if (c.message)
      responder.expect("msgForm").click("Button4");
    else
      responder.expect("ErrorBox").click("OK");
    // Every refusal returns null rather than a window.
    EXPECT_EQ(OpenSummaryWindow(path), nullptr);
    if (c.message) {
      EXPECT_EQ(responder.last().label("Label1").trimmed().toStdString(), summaries::FormatMessage(c.message, {path}));
    }
    // The refused window is deleted later, so posted deferred deletes are run before checking that
    // no summary window remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OpenSummaryWindows().empty());
  }
  // The owner opens his own locked summary.
  ASSERT_TRUE(WriteFileBytes(UserFile("own.sm3"), HeaderBytes("1.1.2020", 2, "", 1, StringKey("JANA"))));
  EXPECT_NE(OpenSummaryWindow(UserFile("own.sm3")), nullptr);
}

TEST_F(SummaryWindowTest, ClosingAnUnsavedResultAsks) {
  struct Case {
    const char* name;
    const char* answer;  // the message box's button; null: closed by its frame
    bool cancelSave;
    bool closes;
  };
  // Only No, or Yes followed by a completed save, closes the window; Cancel, closing the box by
  // its frame, and Yes followed by a cancelled save dialog keep it open.
  const Case cases[] = {{"No", "Button2", false, true},
                        {"Cancel", "Button3", false, false},
                        {"closed box", nullptr, false, false},
                        {"Yes, save cancelled", "Button1", true, false},
                        {"Yes, saved", "Button1", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfSum* w = Result();
    CloseRefused = false;
    ModalResponder responder;
    if (c.answer)
      responder.expect("msgForm").click(c.answer);
    else
      responder.expect("msgForm").closeByFrame();
    // The two Yes cases, by name prefix, go on to the save dialog, which is either closed or given
    // a file.
    if (std::string(c.name).rfind("Yes", 0) == 0) {
      if (c.cancelSave)
        responder.expect("SaveDialog1").closeByFrame();
      else
        responder.expect("SaveDialog1").chooseFile(QString::fromStdString(UserFile("closing.sm3")));
    }
    EXPECT_EQ(w->close(), c.closes);
    // CloseRefused is set exactly when the close is refused.
    EXPECT_EQ(CloseRefused, !c.closes);
    // The first dialog shown is always the question, message 28 naming the unsaved window's
    // caption.
    EXPECT_EQ(responder.shown().at(0).label("Label1").trimmed().toStdString(), summaries::FormatMessage(28, {Caption(1)}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!c.closes) {
      // A window left open is marked unmodified so the second close goes through without asking
      // before the next case.
      w->Modified = false;
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Only the "Yes, saved" case writes this file.
  EXPECT_EQ(ReadFileBytes(UserFile("closing.sm3")).substr(0, 4), "SUM3");
}

TEST_F(SummaryWindowTest, TheActiveSummaryWindowShowsTheSummaryToolbar) {
  // All three main toolbars are switched on, yet an active summary window hides them and shows
  // only ToolBar4.
  UserSettings.ShowStandardToolbar = UserSettings.ShowUserToolbar = UserSettings.ShowSummaryToolbar = 1;
  form->ApplyToolbarSettings();
  TfSum* w = Result();
  form->MdiArea->setActiveSubWindow(w);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->ToolBar1->isVisible());
  EXPECT_FALSE(form->ToolBar2->isVisible());
  EXPECT_FALSE(form->ToolBar3->isVisible());
  EXPECT_TRUE(form->ToolBar4->isVisible());
  EXPECT_EQ(DocToolbarFlags, (std::array<bool, 4>{false, false, false, true}));
  // Its File menu stands in the main window's bar in place of the main File menu.
  const QList<QAction*> merged = form->MainMenu1->actions();
  EXPECT_TRUE(merged.contains(w->Sborsum1->menuAction()));
  EXPECT_FALSE(merged.contains(form->Sbory1->menuAction()));
  EXPECT_TRUE(merged.contains(form->Sumarizcia1->menuAction()));

  // Unmodified, so the close does not ask the question.
  w->Modified = false;
  ASSERT_TRUE(w->close());
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->ToolBar4->isVisible());
  EXPECT_TRUE(form->ToolBar1->isVisible());
  EXPECT_TRUE(form->ToolBar2->isVisible());
  EXPECT_FALSE(DocToolbarFlags[3]);
  EXPECT_TRUE(form->MainMenu1->actions().contains(form->Sbory1->menuAction()));
  // After the close these buttons are disabled.
  for (QToolButton* b : {form->ToolButton7, form->ToolButton12, form->ToolButton8}) EXPECT_FALSE(b->isEnabled());
}

TEST_F(SummaryWindowTest, SummaryToolbarButtonsActOnTheActiveSummaryWindow) {
  TfSum* w = Result();
  form->MdiArea->setActiveSubWindow(w);
  ModalResponder responder;
  // Each expected dialog is queued before the click that opens it: button 20 saves, 22 shows the
  // information and 19 the chart.
  responder.expect("SaveDialog1").chooseFile(QString::fromStdString(UserFile("button.sm3")));
  form->ToolButton20->click();
  EXPECT_EQ(ReadFileBytes(UserFile("button.sm3")).substr(0, 4), "SUM3");
  responder.expect("fSumInfo").click("Button1");
  form->ToolButton22->click();
  responder.expect("Graf").click("Button1");
  form->ToolButton19->click();
  EXPECT_EQ(responder.shown().size(), 3u);
}

TEST_F(SummaryWindowTest, ChartHasOneBarPerNumberInEachChartWithTheRowsColour) {
  SummaryTable.clear();
  // Row i has income i, expense 2i and one entry, so all 25 rows qualify.
  for (int i = 1; i <= 25; ++i) SummaryTable.push_back(Row(("C" + std::to_string(i)).c_str(), "Cat", true, i, 2 * i, 1));
  TfSum* w = Result();
  ModalResponder responder;
  responder.expect("Graf").run([](QDialog& d) {
    auto& graf = static_cast<TGraf&>(d);
    struct Pair {
      TBarChart* chart;
      int factorIncome, factorExpense;
    };
    for (TBarChart* chart : {graf.Chart1, graf.Chart2, graf.Chart3}) {
      ASSERT_EQ(chart->PointCount(), 25);
      // The 25 bars do not fit one page and spread over three.
      EXPECT_EQ(chart->PageCount(), 3);
      for (int i = 0; i < 25; ++i) {
        // Each bar's colour comes from its row number; the first row gives 41235 + 84911 = 126146.
        EXPECT_EQ(chart->PointColor(i), TColorValue((i + 1) * 41235 + 84911));
        // The bar label is the row's name followed by its code in parentheses, as in the grid.
        EXPECT_EQ(chart->PointLabel(i), "Cat(C" + std::to_string(i + 1) + ")");
      }
    }
    // Point 4 is row C5: income 5, expense 10, so its balance is -5.
    EXPECT_EQ(graf.Chart1->PointValue(4), 5 - 10);  // the balance column
    EXPECT_EQ(graf.Chart2->PointValue(4), 5);       // income
    EXPECT_EQ(graf.Chart3->PointValue(4), 10);      // expense
  }).click("Button1");
  w->Graf1Click(nullptr);

  // The blank row of an empty summary gives no bar.
  SummaryTable.clear();
  TfSum* empty = Result();
  responder.expect("Graf").run([](QDialog& d) {
    EXPECT_EQ(static_cast<TGraf&>(d).Chart1->PointCount(), 0);
  }).click("Button1");
  empty->Graf1Click(nullptr);
}

TEST_F(SummaryWindowTest, TheLockSetInTheInformationDialogKeepsOthersOut) {
  TfSum* w = Result();
  ModalResponder responder;
  responder.expect("fSumInfo").run([](QDialog& d) {
    // The dialog is shown and its events are processed so its labels are filled before they are
    // read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QCoreApplication::processEvents();
    // The totals lines repeat the window's totals labels.
    EXPECT_EQ(platform::QStringToAnsi(d.findChild<QLabel*>("Label4")->text()), GetLangText(CaptionTexts, 113) + "2495");
  }).tick("CheckBox1").click("Button1");
  // Cleared first so the next check proves that ticking the lock marks the summary modified.
  w->Modified = false;
  w->Informcieosumarizcii1Click(nullptr);
  EXPECT_TRUE(w->Modified);
  // The lock stores the key of the current user's name as the owner.
  EXPECT_EQ(w->SummaryHeader.OwnerKey, StringKey("JANA"));
  responder.expect("SaveDialog1").chooseFile(QString::fromStdString(UserFile("locked.sm3")));
  w->Uloisbor1Click(nullptr);
  EXPECT_NE(OpenSummaryWindow(UserFile("locked.sm3")), nullptr);
  // Under another user name the same file is refused with the lock message.
  CurrentUser.UserName = "PETER";
  responder.expect("msgForm").click("Button4");
  EXPECT_EQ(OpenSummaryWindow(UserFile("locked.sm3")), nullptr);
}

TEST_F(SummaryWindowTest, ALanguageSwitchRecaptionsTheWindow) {
  TfSum* w = Result();
  QAction* slovak = nullptr;
  for (QAction* a : form->Jazyk1->actions())
    if (a->text() == QStringLiteral("Slovak.lng")) slovak = a;
  ASSERT_NE(slovak, nullptr);
  slovak->trigger();
  // Cells takes the column first, so (3, 0) is the caption of column 3.
  EXPECT_EQ(w->dTab->Cells(3, 0), GetLangText(CaptionTexts, 106));
  EXPECT_EQ(Text(w->lcelkom), GetLangText(CaptionTexts, 108));
  EXPECT_EQ(platform::QStringToAnsi(w->Graf1->text()), GetLangText(MenuTexts, 41));
}

// A stored amount that is no number shows as 0, reported once with its row, and
// the totals stay numbers.
TEST_F(SummaryWindowTest, AStoredAmountThatIsNoNumberShowsAsZero) {
  // The non-ASCII file name checks that such paths open; the row name is converted to the ANSI
  // code page as the file stores it.
  const std::string path = UserFile("poškodený.sm3");
  const std::string food = platform::QStringToAnsi(QString::fromUtf8("Jedlo ľšč(JED)"));
  ASSERT_TRUE(WriteFileBytes(path, HeaderBytes("1.1.2020", 2, "", 1, 0) + RowBytes({"Plat(SAL)", 100, 0, 1}) +
                                       RowBytes({food, std::numeric_limits<double>::quiet_NaN(), 20, 2})));
  ModalResponder responder;
  responder.expect("ErrorBox").click("OK");
  TfSum* w = OpenSummaryWindow(path);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(responder.shown().size(), 1u);
  // The first record is row 1, so the NaN in the second record is reported as row 2.
  EXPECT_EQ(responder.last().label("qt_msgbox_label"), "Row 2: an amount that is not a number was read as 0.");
  // The NaN income reads as 0, giving a balance of 0 - 20 = -20.
  EXPECT_EQ(GridRow(w, 2), (std::vector<std::string>{food, "0", "20", "-20", "2"}));
  // The balance total is 100 - 20 = 80.
  EXPECT_EQ(Text(w->lzostatok), "80");
}

// A summary whose sums run to eleven digits, in a narrow window: the amount columns
// are right-aligned and wide enough for their widest amount, the row texts give the
// room, and the totals line follows the columns.
TEST_F(SummaryWindowTest, AmountColumnsAreRightAlignedAndFitTheirWidestAmount) {
  const std::string path = UserFile("large sums.sm3");
  auto ansi = [](const char* text) { return platform::QStringToAnsi(QString::fromUtf8(text)); };
  ASSERT_TRUE(testsupport::WriteFileBytes(
      path, HeaderBytes("1.3.2025", 2, "", 2, 0) + RowBytes({ansi("Mzdy a odmeny(PLAT)"), 19988524000.55, 0, 100000}) +
                RowBytes({ansi("Daň z príjmu(DAŇ)"), 0, -1234567890.25, 12})));
  TfSum* w = OpenSummaryWindow(path);
  ASSERT_NE(w, nullptr);
  // A narrow window; the events are processed so the column layout settles before it is measured.
  w->resize(600, 300);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QAbstractItemModel& model = *w->dTab->model();
  for (int col = 0; col < 5; ++col) {
    // Column 0 is left-aligned and every later column right-aligned, the count column 4 too, in
    // both the cells and the header.
    const bool amount = col >= 1;  // the counts too
    const auto align = Qt::Alignment(model.index(0, col).data(Qt::TextAlignmentRole).toInt());
    const auto header = Qt::Alignment(model.headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    EXPECT_EQ(align & Qt::AlignHorizontal_Mask, amount ? Qt::AlignRight : Qt::AlignLeft) << col;
    EXPECT_EQ(header & Qt::AlignHorizontal_Mask, amount ? Qt::AlignRight : Qt::AlignLeft) << col;
  }
  const QFontMetrics metrics(w->dTab->font());
  // Needed width is the text's advance plus 8 pixels of room.
  auto needed = [&](const char* text) { return metrics.horizontalAdvance(QString::fromLatin1(text)) + 8; };
  EXPECT_EQ(w->dTab->Cells(1, 1), "19988524000.55");
  // Column 3 of row 2 is its balance: 0 - (-1234567890.25) = 1234567890.25.
  EXPECT_EQ(w->dTab->Cells(3, 2), "1234567890.25");
  EXPECT_GE(w->dTab->ColWidths(1), needed("19988524000.55"));
  // The expense column must also fit the minus sign.
  EXPECT_GE(w->dTab->ColWidths(2), needed("-1234567890.25"));
  EXPECT_GE(w->dTab->ColWidths(3), needed("19988524000.55"));
  int total = 0;
  for (int c = 0; c < 5; ++c) total += w->dTab->ColWidths(c);
  // The columns together fit the viewport, so column 0 gives up room rather than the table
  // scrolling sideways.
  EXPECT_LE(total, w->dTab->viewport()->width());
  // The income total starts one pixel past column 0 and is exactly as wide as column 1, so it
  // lines up under its column.
  EXPECT_EQ(w->lprijem->x(), w->dTab->ColWidths(0) + 1);
  EXPECT_EQ(w->lprijem->width(), w->dTab->ColWidths(1));
  // The totals, in their bold font, fit under their columns, right-aligned.
  for (QLabel* total : {w->lprijem, w->lvydavok, w->lzostatok}) {
    EXPECT_EQ(total->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_GE(total->width(), total->fontMetrics().horizontalAdvance(total->text()) + 8)
        << total->text().toStdString();
  }
}

// At the size a summary window opens with, every header shows whole, in English and
// in Slovak ("Počet záznamov"), and the counts stand right-aligned like the amounts,
// their total too.
TEST_F(SummaryWindowTest, EveryHeaderShowsWholeAndTheCountsAreRightAligned) {
  TfSum* w = Result();
  ASSERT_NE(w, nullptr);
  QAction* slovak = nullptr;
  for (QAction* a : form->Jazyk1->actions())
    if (a->text() == QStringLiteral("Slovak.lng")) slovak = a;
  ASSERT_NE(slovak, nullptr);
  for (const char* language : {"English", "Slovak"}) {
    SCOPED_TRACE(language);
    if (std::string(language) == "Slovak") slovak->trigger();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QHeaderView* header = w->dTab->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    // The style's header margin applies on each side of the caption, hence twice.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    int total = 0;
    for (int col = 0; col < 5; ++col) {
      const QString caption = platform::AnsiToQString(w->dTab->Cells(col, 0));
      ASSERT_FALSE(caption.isEmpty());
      // The header draws its label inside its margins and elides what does not fit.
      EXPECT_GE(header->sectionSize(col), header->fontMetrics().horizontalAdvance(caption) + 2 * margin)
          << caption.toStdString();
      total += w->dTab->ColWidths(col);
    }
    // Even with the longer captions the columns fit the viewport without scrolling.
    EXPECT_LE(total, w->dTab->viewport()->width());
    if (std::string(language) == "Slovak") {
      EXPECT_EQ(w->dTab->Cells(4, 0), platform::QStringToAnsi(QString::fromUtf8("Počet záznamov")));
    }
    const QAbstractItemModel& model = *w->dTab->model();
    EXPECT_EQ(Qt::Alignment(model.index(0, 4).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(w->lpol->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_GE(w->lpol->width(), w->lpol->fontMetrics().horizontalAdvance(w->lpol->text()) + 8);
  }
}
