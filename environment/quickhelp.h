#pragma once
// The two Quick Help tabs. "Help 1" holds the reference grids, a set of two pages per language
// (operators and colours; fonts and cursors), of which only the current language's set shows.
// "Help 2" is the command list with its level and group check boxes.

#include "gridmodels.h"
#include "gridprint.h"

#include <QObject>

#include <array>

class QCheckBox;
class QLabel;
class QTabWidget;
class QWidget;

namespace skelmar::environment {

class Grid;

// The operators of a language (1 Pascal, 3 BASIC, 4 Python; anything else reads as Pascal).
machine::ReferenceGrid operatorReferenceGrid(int language);

// The pages stay empty until one of them first shows, or until something asks for a grid or a
// check box; the command list's model and the filter's state follow every call meanwhile.
class QuickHelp : public QObject {
    Q_OBJECT
public:
    QuickHelp(PrintContext printing, QWidget* parent);

    // Builds the grids and check boxes now, when they are not built yet.
    void build();
    bool built() const { return built_; }

    QWidget* help1Page() const { return help1_; }
    QWidget* help2Page() const { return help2_; }

    // SetLanguage: the language's page set, turned to its first page; the command list in the
    // language's spelling.
    void setLanguage(int language);
    // The power user policy's reset of the command filter, then one rebuild of the list.
    void resetCommandFilter(bool powerMode);
    // Rebuilds the command list from the check boxes.
    void rebuildCommandList();
    void setPrintingButtons(bool shown);
    // Where the printing goes (PrintToCSV), read when a printing button is pressed.
    std::function<bool()> printToCsv;
    void relayout();

    // What the tests look at.
    QTabWidget* help1Pages() const { return ready().pages_; }
    Grid* commandGrid() const { return ready().commands_; }
    CommandListModel* commandModel() const { return commandModel_; }
    QCheckBox* levelBox(int i) const { return ready().levels_[static_cast<size_t>(i)]; } // 0..2
    QCheckBox* allLevelsBox() const { return ready().allLevels_; }
    QCheckBox* groupBox(int i) const { return ready().groups_[static_cast<size_t>(i)]; } // 0..7
    QCheckBox* allGroupsBox() const { return ready().allGroups_; }
    QCheckBox* byGroupBox() const { return ready().byGroup_; }
    // The reference grids of a language's pages: operators, colours, fonts, cursors.
    Grid* referenceGrid(int language, int which) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LanguagePages {
        int language;
        QWidget* operatorsColours = nullptr;
        QWidget* fontsCursors = nullptr;
        std::array<Grid*, 4> grids{};
        ReferenceModel* fonts = nullptr;
    };
    const QuickHelp& ready() const;
    // The command filter's check boxes: levels, all levels, groups, all groups, by group.
    struct Filter {
        std::array<bool, 3> levels{};
        bool allLevels = false;
        std::array<bool, 8> groups{};
        bool allGroups = false;
        bool byGroup = false;
    };
    Filter filter() const;
    void showLanguagePages();
    void buildHelp1();
    void buildHelp2();
    void buildLanguage(LanguagePages& p);
    Grid* reference(ReferenceModel* model, const QString& name, QWidget* page);

    PrintContext printing_;
    QWidget* parent_;
    QWidget* help1_ = nullptr;
    QWidget* help2_ = nullptr;
    QTabWidget* pages_ = nullptr;
    std::array<LanguagePages, 3> languages_{{{1}, {3}, {4}}};
    int language_ = 1;

    QWidget* filter_ = nullptr;
    std::array<QCheckBox*, 3> levels_{};
    QCheckBox* allLevels_ = nullptr;
    std::array<QCheckBox*, 8> groups_{};
    QCheckBox* allGroups_ = nullptr;
    QCheckBox* byGroup_ = nullptr;
    CommandListModel* commandModel_ = nullptr;
    Grid* commands_ = nullptr;
    bool settingBoxes_ = false;
    bool built_ = false;
    Filter filterState_; // the check boxes' state until they are built
    bool printingButton_ = false;
};

} // namespace skelmar::environment
