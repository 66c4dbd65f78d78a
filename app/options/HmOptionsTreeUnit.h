#pragma once
// Joins a tree of page names and a stack of pages into one navigator: picking a node
// brings the page whose caption (windowTitle) or object name equals the node's text to
// the front; when another page becomes current, the matching node is selected. Nodes
// that name no page follow NodeMissingMode.
//
// "Visible" below is the control's own flag (not hidden explicitly), not whether it is
// on screen, so the tree and the pages stay in step while their dialog is hidden.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

enum TEnumHmTreeNodeMissingMode {
    tnmNothing = 0,
    tnmBlank = 1,
    tnmMissingNodeTabsheet = 2,
    tnmChildShow = 3,
    tnmChildSwitch = 4,
    tnmError = 5,
};

class THmOptionsTree_Connector : public QObject {
    Q_OBJECT

public:
    using TreeChangeHandler = std::function<void(QObject* sender, QTreeWidgetItem* node)>;

    explicit THmOptionsTree_Connector(QObject* parent = nullptr);
    ~THmOptionsTree_Connector() override;

    static QString ComponentVersion() { return QStringLiteral("v1.05.01 - November 5, 2010"); }

    // ---- properties ----
    QTreeWidget* ExtTreeView() const;
    // Attaches the tree: expanded fully (with AutoTweakApperance), its current-item
    // changes handled here, then brought in line with the current page.
    void SetExtTreeView(QTreeWidget* view);
    QStackedWidget* ExtPageControl() const;
    // Attaches the pages (only with AutoTweakApperance): every tab hidden, page changes
    // handled here, then the tree brought in line with the current page.
    void SetExtPageControl(QStackedWidget* pageControl);
    TEnumHmTreeNodeMissingMode NodeMissingMode = tnmError;
    bool AutoTweakApperance = true;
    // Shown for nodes without a page in tnmMissingNodeTabsheet; never gets a node.
    QWidget* MissingNodeTabSheet() const;
    void SetMissingNodeTabSheet(QWidget* page);
    // Called after each handling of a tree change.
    TreeChangeHandler OnChange;

    // ---- event handlers ----
    void OptionTree_TreeViewChange(QObject* sender, QTreeWidgetItem* node);
    void OptionTree_PageControlChange(QObject* sender);

    // ---- public operations ----
    // The first page whose caption, else object name, is exactly text; null when none.
    QWidget* FindNamedTabSheet(const QString& text, QStackedWidget* pageControl) const;
    // Depth first from node itself; node becomes the first one naming a page (null when
    // none) and the result is that page.
    QWidget* FindChildNodeNamingPage(QTreeWidgetItem*& node, QStackedWidget* pageControl) const;
    // From start through the following nodes top to bottom, the first matching page.
    QTreeWidgetItem* FindNodeMatchingTabSheet(QTreeWidgetItem* start, QWidget* page) const;
    QTreeWidgetItem* FindTreeNodeForTabSheet(QWidget* page) const;
    // Makes the page current and selects its node, whatever the busy flag.
    void OptionTree_PageControlChangeForce(QWidget* page);
    // A top-level node for every page without one, except MissingNodeTabSheet and pages
    // whose object name holds "internal" or "hidden" in any letter case.
    void CreateMissingTreeNodesFromPageControl();
    void ReCreateAllTreeNodesFromPageControl();
    // Shows or hides every page's tab, keeping the current page.
    void SetCaptionVisibilities(bool visible);
    bool TabVisible(const QWidget* page) const;
    void UpdateTreeToMatchActivePage();
    // Hides the page's tab and deletes the first node that matches it.
    void RemoveTabAndNodeByTabSheet(QWidget* page);

    // ---- state ----
    bool Busy() const { return busy_; }
    // The current page; null when the page area is blank.
    QWidget* ActivePage() const;

    // The three messages, each followed by the node's text in double quotes and a full stop.
    static QString MissingTabSheetMessage(const QString& nodeText);
    static QString NoChildPageMessage(const QString& nodeText);
    static QString NoPageMessage(const QString& nodeText);

private:
    bool Matches(const QTreeWidgetItem* node, const QWidget* page) const;
    void HandleNode(QTreeWidgetItem* node);
    void SetActivePage(QWidget* page);
    void ShowBlank();
    void ShowMessage(const QString& text);
    bool IsOwnBlankPage(const QWidget* page) const;

    QPointer<QTreeWidget> tree_;
    QPointer<QStackedWidget> pages_;
    QPointer<QWidget> missingPage_;
    QPointer<QWidget> blankPage_;  // made on first need, shown for "no page"
    std::map<const QWidget*, bool> tabVisible_;
    QMetaObject::Connection treeConnection_;
    QMetaObject::Connection pagesConnection_;
    bool busy_ = false;
};
