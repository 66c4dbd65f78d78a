/*
 * Keeps a QTreeWidget of page names and a QStackedWidget of pages in step through two signal
 * connections: a change of the tree's current item goes to OptionTree_TreeViewChange, which looks
 * up a page by the node's first-column text and otherwise acts by NodeMissingMode, and a change of
 * the current page goes to OptionTree_PageControlChange, which selects the first node matching
 * that page. Both handlers, and the operations that add, clear or delete nodes, share busy_, so a
 * change made by one side does not bounce back through the other handler. A blank page, made on
 * first need, stands for "no page" and is left out of every match and of ActivePage.
 */
#include "HmOptionsTreeUnit.h"

#include "MessageSink.h"

#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The control's own "Visible": not hidden explicitly, whatever its window does.
bool OwnVisible(const QWidget* widget)
{
    return widget && !widget->isHidden();
}

// The blank page's object name holds "hidden", so CreateMissingTreeNodesFromPageControl would skip
// it by name as well as by IsOwnBlankPage.
const char* const kBlankPageName = "HmOptionsTreeBlankPage_hidden";

}  // namespace

THmOptionsTree_Connector::THmOptionsTree_Connector(QObject* parent) : QObject(parent) {}

// Disconnecting a handle that was never set does nothing, so this holds whichever setters were
// called.
THmOptionsTree_Connector::~THmOptionsTree_Connector()
{
    disconnect(treeConnection_);
    disconnect(pagesConnection_);
}

QTreeWidget* THmOptionsTree_Connector::ExtTreeView() const
{
    return tree_;
}

QStackedWidget* THmOptionsTree_Connector::ExtPageControl() const
{
    return pages_;
}

QWidget* THmOptionsTree_Connector::MissingNodeTabSheet() const
{
    return missingPage_;
}

void THmOptionsTree_Connector::SetMissingNodeTabSheet(QWidget* page)
{
    missingPage_ = page;
}

void THmOptionsTree_Connector::SetExtTreeView(QTreeWidget* view)
{
    // Only one tree feeds the handler at a time; passing null just detaches the old one.
    disconnect(treeConnection_);
    tree_ = view;
    if (!view)
        return;
    if (AutoTweakApperance)
        view->expandAll();
    treeConnection_ =
        connect(view, &QTreeWidget::currentItemChanged, this,
                [this, view](QTreeWidgetItem* current, QTreeWidgetItem*) { OptionTree_TreeViewChange(view, current); });
    // No page-change signal comes for the page already current, so the selection is synced here
    // once.
    OptionTree_PageControlChange(view);
}

void THmOptionsTree_Connector::SetExtPageControl(QStackedWidget* pageControl)
{
    // With AutoTweakApperance off the stack is stored but not connected, so later page changes do
    // not move the tree selection.
    disconnect(pagesConnection_);
    pages_ = pageControl;
    if (!pageControl || !AutoTweakApperance)
        return;
    SetCaptionVisibilities(false);
    pagesConnection_ = connect(pageControl, &QStackedWidget::currentChanged, this,
                               [this, pageControl](int) { OptionTree_PageControlChange(pageControl); });
    OptionTree_PageControlChange(pageControl);
}

// ---- handlers -----------------------------------------------------------------------------

void THmOptionsTree_Connector::OptionTree_TreeViewChange(QObject* sender, QTreeWidgetItem* node)
{
    // Re-entry guard: setCurrentWidget in HandleNode fires currentChanged, and
    // OptionTree_PageControlChange then returns at once instead of reselecting a node.
    if (busy_)
        return;
    busy_ = true;
    if (tree_ && pages_ && OwnVisible(tree_))
        HandleNode(node);
    // OnChange runs even when nothing was handled, and while busy_ is still set, so tree or page
    // changes it makes are not handled here.
    if (OnChange)
        OnChange(sender, node);
    busy_ = false;
}

void THmOptionsTree_Connector::HandleNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // An exact page match always wins; NodeMissingMode is consulted only when no page has the
    // node's text.
    if (QWidget* page = FindNamedTabSheet(node->text(0), pages_)) {
        SetActivePage(page);
        return;
    }
    switch (NodeMissingMode) {
    case tnmNothing:
        return;
    case tnmBlank:
        ShowBlank();
        return;
    case tnmMissingNodeTabsheet:
        // SetActivePage ignores a missing-node page that is not in the stack, so nothing changes
        // then.
        if (missingPage_)
            SetActivePage(missingPage_);
        else
            ShowMessage(MissingTabSheetMessage(node->text(0)));
        return;
    case tnmChildShow:
    case tnmChildSwitch: {
        // A copy, because FindChildNodeNamingPage overwrites its argument, while node keeps the
        // clicked text for the message; e.g. "Appearance" has no page, its child "Bars" has one,
        // so found becomes "Bars".
        QTreeWidgetItem* found = node;
        QWidget* page = FindChildNodeNamingPage(found, pages_);
        if (!page) {
            ShowMessage(NoChildPageMessage(node->text(0)));
            return;
        }
        // tnmChildSwitch also moves the selection to the descendant that named the page;
        // tnmChildShow leaves the clicked node selected.
        if (NodeMissingMode == tnmChildSwitch)
            tree_->setCurrentItem(found);  // ignored here: we are busy
        SetActivePage(page);
        return;
    }
    // tnmError and any value outside the enum report the missing page.
    case tnmError:
    default:
        ShowMessage(NoPageMessage(node->text(0)));
        return;
    }
}

void THmOptionsTree_Connector::OptionTree_PageControlChange(QObject* /*sender*/)
{
    if (busy_)
        return;
    busy_ = true;
    // ActivePage is null while the blank page shows, so the tree keeps its selection then.
    if (tree_ && pages_ && OwnVisible(tree_)) {
        if (QWidget* page = ActivePage())
            if (QTreeWidgetItem* node = FindTreeNodeForTabSheet(page))
                tree_->setCurrentItem(node);
    }
    busy_ = false;
}

// ---- operations ---------------------------------------------------------------------------

bool THmOptionsTree_Connector::Matches(const QTreeWidgetItem* node, const QWidget* page) const
{
    // The blank page matches no node, even one whose text equals its object name.
    if (!node || !page || IsOwnBlankPage(page))
        return false;
    const QString text = node->text(0);
    return text == page->windowTitle() || text == page->objectName();
}

QWidget* THmOptionsTree_Connector::FindNamedTabSheet(const QString& text, QStackedWidget* pageControl) const
{
    if (!pageControl)
        return nullptr;
    // Pages are tried in stack order, caption then name per page, so an earlier page's name beats
    // a later page's caption: page 0 named "Bars" wins over page 1 titled "Bars".
    for (int i = 0; i < pageControl->count(); ++i) {
        QWidget* page = pageControl->widget(i);
        if (!IsOwnBlankPage(page) && page->windowTitle() == text)
            return page;
        if (!IsOwnBlankPage(page) && page->objectName() == text)
            return page;
    }
    return nullptr;
}

QWidget* THmOptionsTree_Connector::FindChildNodeNamingPage(QTreeWidgetItem*& node, QStackedWidget* pageControl) const
{
    if (!node)
        return nullptr;
    // The node itself first, then each child in order, recursing depth first.
    if (QWidget* page = FindNamedTabSheet(node->text(0), pageControl))
        return page;
    QTreeWidgetItem* const start = node;
    for (int i = 0; i < start->childCount(); ++i) {
        QTreeWidgetItem* child = start->child(i);
        // child is a local copy that the recursion may replace with a deeper descendant, which is
        // what node receives.
        if (QWidget* page = FindChildNodeNamingPage(child, pageControl)) {
            node = child;
            return page;
        }
    }
    // Nothing in this subtree names a page: the caller's node becomes null.
    node = nullptr;
    return nullptr;
}

QTreeWidgetItem* THmOptionsTree_Connector::FindNodeMatchingTabSheet(QTreeWidgetItem* start, QWidget* page) const
{
    if (!start || !page || !tree_)
        return nullptr;
    // An iterator started at an item walks that item and every item after it in the whole tree,
    // not only its subtree.
    for (QTreeWidgetItemIterator it(start); *it; ++it)
        if (Matches(*it, page))
            return *it;
    return nullptr;
}

QTreeWidgetItem* THmOptionsTree_Connector::FindTreeNodeForTabSheet(QWidget* page) const
{
    if (!tree_ || tree_->topLevelItemCount() == 0)
        return nullptr;
    // Starting at the first top-level item covers the whole tree.
    return FindNodeMatchingTabSheet(tree_->topLevelItem(0), page);
}

void THmOptionsTree_Connector::OptionTree_PageControlChangeForce(QWidget* page)
{
    if (!page || !pages_)
        return;
    // busy_ is restored rather than cleared, so this works from inside a handler.
    const bool wasBusy = busy_;
    busy_ = true;
    SetActivePage(page);
    if (QTreeWidgetItem* node = FindTreeNodeForTabSheet(page))
        tree_->setCurrentItem(node);
    busy_ = wasBusy;
}

void THmOptionsTree_Connector::CreateMissingTreeNodesFromPageControl()
{
    if (!tree_ || !pages_)
        return;
    for (int i = 0; i < pages_->count(); ++i) {
        QWidget* page = pages_->widget(i);
        // Pages already matched by a node, the missing-node page and the blank page get no new
        // node.
        if (page == missingPage_ || IsOwnBlankPage(page) || FindTreeNodeForTabSheet(page))
            continue;
        // Lowercased first, so e.g. "TabSheetInternalOptions" becomes "tabsheetinternaloptions"
        // and is skipped.
        const QString name = page->objectName().toLower();
        if (name.contains(QLatin1String("internal")) || name.contains(QLatin1String("hidden")))
            continue;
        // The node's text is the caption, so it matches the page through Matches; new nodes are
        // appended in stack order.
        auto* node = new QTreeWidgetItem(QStringList{page->windowTitle()});
        const bool wasBusy = busy_;
        busy_ = true;  // adding the first node may make it current
        tree_->addTopLevelItem(node);
        busy_ = wasBusy;
    }
}

void THmOptionsTree_Connector::ReCreateAllTreeNodesFromPageControl()
{
    if (tree_) {
        const bool wasBusy = busy_;
        busy_ = true;
        // clear() fires currentItemChanged with a null item; busy_ keeps that from reaching
        // HandleNode.
        tree_->clear();
        busy_ = wasBusy;
    }
    CreateMissingTreeNodesFromPageControl();
}

void THmOptionsTree_Connector::SetCaptionVisibilities(bool visible)
{
    if (!pages_)
        return;
    // A stack keeps its current page whatever its tabs do.
    for (int i = 0; i < pages_->count(); ++i)
        tabVisible_[pages_->widget(i)] = visible;
}

// A page never recorded counts as visible.
bool THmOptionsTree_Connector::TabVisible(const QWidget* page) const
{
    const auto found = tabVisible_.find(page);
    return found == tabVisible_.end() || found->second;
}

void THmOptionsTree_Connector::UpdateTreeToMatchActivePage()
{
    // A null sender; does nothing while a handler is running.
    OptionTree_PageControlChange(nullptr);
}

void THmOptionsTree_Connector::RemoveTabAndNodeByTabSheet(QWidget* page)
{
    if (!page)
        return;
    // Only the tab flag changes; the page stays in the stack.
    tabVisible_[page] = false;
    if (QTreeWidgetItem* node = FindTreeNodeForTabSheet(page)) {
        const bool wasBusy = busy_;
        busy_ = true;
        // Deleting an item removes it from the tree along with its children; any resulting
        // current-item change is suppressed by busy_.
        delete node;
        busy_ = wasBusy;
    }
}

QWidget* THmOptionsTree_Connector::ActivePage() const
{
    if (!pages_)
        return nullptr;
    QWidget* page = pages_->currentWidget();
    return IsOwnBlankPage(page) ? nullptr : page;
}

// ---- helpers -------------------------------------------------------------------------------

void THmOptionsTree_Connector::SetActivePage(QWidget* page)
{
    // Pages outside the stack are ignored, keeping the current page.
    if (pages_ && page && pages_->indexOf(page) >= 0)
        pages_->setCurrentWidget(page);
}

void THmOptionsTree_Connector::ShowBlank()
{
    if (!pages_)
        return;
    if (!blankPage_) {
        // Parented to the stack, and the QPointer clears itself if the stack destroys it, so a
        // later call makes a new one.
        blankPage_ = new QWidget(pages_);
        blankPage_->setObjectName(QString::fromLatin1(kBlankPageName));
        pages_->addWidget(blankPage_);
        tabVisible_[blankPage_] = false;
    }
    pages_->setCurrentWidget(blankPage_);
}

bool THmOptionsTree_Connector::IsOwnBlankPage(const QWidget* page) const
{
    // The null check keeps a null page from matching while no blank page exists.
    return page && page == blankPage_;
}

void THmOptionsTree_Connector::ShowMessage(const QString& text)
{
    // The message is parented to the tree's window, or to nothing when no tree is attached.
    ZtMessageSink().ShowMessage(tree_ ? tree_->window() : nullptr, text);
}

QString THmOptionsTree_Connector::MissingTabSheetMessage(const QString& nodeText)
{
    return QStringLiteral(
               "Internal OptionsTree Error: The Special MissingNode TabSheet was not specified\n"
               "It was expected because of missing node property value.\n Node caption is \"") +
           nodeText + QStringLiteral("\".");
}

QString THmOptionsTree_Connector::NoChildPageMessage(const QString& nodeText)
{
    return QStringLiteral(
               "Internal OptionsTree Error: Cannot find any captioned TabSheet matching\n"
               " a child node which was fallback when failure to find TabSheet with caption of \"") +
           nodeText + QStringLiteral("\".");
}

QString THmOptionsTree_Connector::NoPageMessage(const QString& nodeText)
{
    return QStringLiteral(
               "Internal OptionsTree Error: Cannot find and switch to PageControl TabSheet\n"
               " with caption of \"") +
           nodeText + QStringLiteral("\".");
}
