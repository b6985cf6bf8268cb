// The placement list operations over plain tables, without a window.
#include "Tables.h"

#include "field/PlacementLists.h"
#include "platform/MemTable.h"
#include "recognition/Columns.h"
#include "recognition/Recognition.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PlacementLists : public ::testing::Test {
protected:
    void SetUp() override {
        clues.reset(recognition::newClueTable(nullptr));
        list.reset(recognition::newPlacementTable(nullptr));
        clues->emptyTable();
        list->emptyTable();
        list->bindAfterScroll([this](MemTable*) { ++scrolls; });
    }

    void addClue(int number, const QString& answer) {
        clues->append();
        clues->setInteger(columns::Number, number);
        clues->setString(columns::Answer, answer);
        clues->post();
    }

    // Numbers 1, 2 and 5 with their answers; in answer mode their lengths are 4, 3 and 5.
    void fillThree(bool hasAnswers) {
        clues->emptyTable();
        addClue(5, QStringLiteral("5.Волга"));
        addClue(1, QStringLiteral("1. Сова"));
        addClue(2, QStringLiteral("2.'Нил'"));
        fillPlacements(*list, *clues, hasAnswers);
    }

    std::unique_ptr<MemTable> clues;
    std::unique_ptr<MemTable> list;
    int scrolls = 0;
};

} // namespace

TEST_F(PlacementLists, FillingInAnswerModeGivesEveryClueItsNumberAndAnswerLength) {
    fillThree(true);
    EXPECT_EQ(column(*list, columns::Number), (QList<int>{1, 2, 5}));
    EXPECT_EQ(column(*list, columns::LWord), (QList<int>{4, 3, 5}));
    EXPECT_EQ(column(*list, columns::X), (QList<int>{-1, -1, -1}));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(scrolls, 0) << "the rebuilding runs no after-scroll reaction";
}

TEST_F(PlacementLists, FillingInMarkingModeLeavesTheLengthsEmpty) {
    fillThree(false);
    EXPECT_EQ(column(*list, columns::Number), (QList<int>{1, 2, 5}));
    EXPECT_EQ(column(*list, columns::LWord), (QList<int>{-1, -1, -1}));
}

TEST_F(PlacementLists, FillingAgainReplacesTheOldRows) {
    fillThree(true);
    placeStart(*list, 2, 3, 4);
    clues->emptyTable();
    addClue(7, QStringLiteral("7.Ока"));
    fillPlacements(*list, *clues, true);
    EXPECT_EQ(column(*list, columns::Number), QList<int>{7});
    EXPECT_EQ(column(*list, columns::X), QList<int>{-1});
}

TEST_F(PlacementLists, ClearingKeepsTheAnswerLengthsButNotTheMarkedOnes) {
    for (const bool hasAnswers : {true, false}) {
        fillThree(hasAnswers);
        for (int number : {1, 5}) {
            placeStart(*list, number, 2, number);
            list->edit();
            list->setInteger(columns::LWord, 3);
            list->post();
        }
        clearPlacements(*list, hasAnswers);
        EXPECT_EQ(column(*list, columns::X), (QList<int>{-1, -1, -1})) << hasAnswers;
        EXPECT_EQ(column(*list, columns::Y), (QList<int>{-1, -1, -1})) << hasAnswers;
        EXPECT_EQ(column(*list, columns::LWord),
                  hasAnswers ? (QList<int>{3, 3, 3}) : (QList<int>{-1, -1, -1}))
            << hasAnswers;
        EXPECT_EQ(list->currentRow(), 0) << hasAnswers;
    }
}

TEST_F(PlacementLists, HasStartLooksAtEveryRowAndComesBackToTheCurrentOne) {
    EXPECT_FALSE(hasStart(*list)) << "an empty list";
    fillThree(true);
    EXPECT_FALSE(hasStart(*list));
    placeStart(*list, 5, 1, 1);
    ASSERT_TRUE(list->locate(2));
    EXPECT_TRUE(hasStart(*list));
    EXPECT_EQ(list->asInteger(columns::Number), 2);
}

TEST_F(PlacementLists, RemovingAPlacementTouchesOnlyTheCurrentRow) {
    fillThree(false);
    for (int number : {1, 2}) {
        placeStart(*list, number, number, 1);
        list->edit();
        list->setInteger(columns::LWord, 2);
        list->post();
    }
    ASSERT_TRUE(list->locate(2));
    removePlacement(*list, false);
    EXPECT_EQ(column(*list, columns::X), (QList<int>{1, -1, -1}));
    EXPECT_EQ(column(*list, columns::LWord), (QList<int>{2, -1, -1}));
}
