/*
 * Keeps a tree of value-holding nodes as doubly linked sibling chains. Each parent holds its first
 * and last child, and each node holds its parent and its owning tree, which tracks the root node;
 * that root may have siblings. Every linking method updates these pointers together, and Unlink
 * detaches a node while mending its neighbours, its parent and the tree's root. Deletion,
 * searching and walking use loops and explicit stacks rather than recursion. Each node takes a
 * fresh id from a program-wide atomic counter, which FindById matches in document order.
 */
#include "Hnodes.h"

#include "Hnodes_path.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {
// fetch_add gives every node a distinct id even across threads; relaxed order is enough for that.
std::atomic<std::uint64_t> g_nextNodeId{1};
}

HNodeT::HNodeT(HNodeTreeT* owner) : tree_(owner), id_(g_nextNodeId.fetch_add(1, std::memory_order_relaxed)) {}

HNodeT::~HNodeT()
{
    // Neighbours and parent stop pointing here before the subtree is destroyed.
    Unlink();
    DeleteChildren();
}

void HNodeT::Unlink()
{
    // The next sibling, or else the previous one, takes this node's place as the parent's first
    // child or as the tree's root.
    HNodeT* replacement = next_ ? next_ : previous_;
    if (previous_)
        previous_->next_ = next_;
    if (next_)
        next_->previous_ = previous_;
    if (parent_ && parent_->firstChild_ == this)
        parent_->firstChild_ = replacement;
    if (parent_ && parent_->lastChild_ == this)
        parent_->lastChild_ = previous_;
    if (tree_ && tree_->root_ == this)
        tree_->root_ = replacement;
    next_ = nullptr;
    previous_ = nullptr;
    parent_ = nullptr;
}

// Expects a node that is new or already unlinked: only the child's previous_ (when children exist)
// and parent_ are written.
void HNodeT::AppendChild(HNodeT* child)
{
    if (lastChild_) {
        lastChild_->next_ = child;
        child->previous_ = lastChild_;
    } else {
        firstChild_ = child;
    }
    lastChild_ = child;
    child->parent_ = this;
}

void HNodeT::InsertAfter(HNodeT* node)
{
    node->next_ = next_;
    node->previous_ = this;
    if (next_)
        next_->previous_ = node;
    next_ = node;
    node->parent_ = parent_;
    // A node with no parent, such as a sibling of the root, only has its sibling links changed.
    if (parent_ && parent_->lastChild_ == this)
        parent_->lastChild_ = node;
}

void HNodeT::InsertBefore(HNodeT* node)
{
    node->previous_ = previous_;
    node->next_ = this;
    if (previous_)
        previous_->next_ = node;
    previous_ = node;
    node->parent_ = parent_;
    if (parent_ && parent_->firstChild_ == this)
        parent_->firstChild_ = node;
    // Inserting before the root makes the new node the root, so root_ stays at the head of the
    // top-level chain.
    if (tree_ && tree_->root_ == this)
        tree_->root_ = node;
}

HNodeT* HNodeT::GetLastSibling()
{
    HNodeT* node = this;
    while (node->next_)
        node = node->next_;
    return node;
}

namespace {

// Destroys a chain of sibling subtrees without recursion, so that a very deep tree
// (for example from a crafted item file) cannot exhaust the stack.
void DestroyChain(HNodeT* first)
{
    // Parents land in all before their children, so walking all backwards handles children first.
    std::vector<HNodeT*> pending;
    for (HNodeT* n = first; n; n = n->Next())
        pending.push_back(n);
    std::vector<HNodeT*> all;
    while (!pending.empty()) {
        HNodeT* n = pending.back();
        pending.pop_back();
        all.push_back(n);
        for (HNodeT* c = n->FirstChild(); c; c = c->Next())
            pending.push_back(c);
    }
    // Unlink children before parents are gone; each node is then a lone leaf.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        (*it)->Unlink();
    // Every node is now alone, so each destructor's own Unlink and DeleteChildren find nothing to
    // do and cause no recursion.
    for (HNodeT* n : all)
        delete n;
}

}  // namespace

void HNodeT::DeleteChildren()
{
    HNodeT* first = firstChild_;
    firstChild_ = nullptr;
    lastChild_ = nullptr;
    if (first) {
        // Detach the chain from this node before destroying it.
        for (HNodeT* n = first; n; n = n->next_)
            n->parent_ = nullptr;
        DestroyChain(first);
    }
}

// This node becomes its parent's last child; Clear uses this to drop the root's siblings.
void HNodeT::DeleteFollowingSiblings()
{
    HNodeT* first = next_;
    next_ = nullptr;
    if (parent_)
        parent_->lastChild_ = this;
    if (first) {
        first->previous_ = nullptr;
        for (HNodeT* n = first; n; n = n->next_)
            n->parent_ = nullptr;
        DestroyChain(first);
    }
}

bool HNodeT::IsDescendantOf(const HNodeT* node) const
{
    // Only ancestors are checked, so a node is not its own descendant, and a null argument gives
    // false.
    for (const HNodeT* p = parent_; p; p = p->parent_)
        if (p == node)
            return true;
    return false;
}

HNodeT* HNodeT::FindChildByKey(const std::string& key, const std::string& value, bool recursive)
{
    // Each searched node tests all its direct children before descending into the
    // first child's subtree; an explicit stack keeps that order without recursion.
    std::vector<HNodeT*> stack{this};
    while (!stack.empty()) {
        HNodeT* node = stack.back();
        stack.pop_back();
        for (HNodeT* c = node->firstChild_; c; c = c->next_)
            if (c->values_.HasKey(key) && c->GetString(key, "") == value)
                return c;
        // A non-recursive search tests only the direct children.
        if (!recursive)
            return nullptr;
        const size_t mark = stack.size();
        for (HNodeT* c = node->firstChild_; c; c = c->next_)
            stack.push_back(c);
        // For this node with children A and B, A's children are tested, then those deeper in A's
        // subtree, before B's children.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
    }
    return nullptr;
}

HNodeT* HNodeT::FindOrCreatePath(const std::string& key, const std::string& path, const std::string& typeStr,
                                 bool create)
{
    HNodeT* current = this;
    // Each part names one level by key; for example, "a.b" with create finds or makes a child
    // keyed "a", then one keyed "b" under it.
    for (const std::string& part : hnodes_path::SplitPath(path, '.')) {
        HNodeT* found = current->FindChildByKey(key, part, false);
        if (!found) {
            if (!create)
                return nullptr;
            // A created node joins this node's tree and becomes the last child at its level.
            found = new HNodeT(tree_);
            found->SetString("TypeStr", typeStr);
            found->SetString(key, part);
            current->AppendChild(found);
        }
        current = found;
    }
    return current;
}

// Document order: first child, else next sibling, else the next sibling of the nearest ancestor
// that has one; with climb false, the walk stays among the siblings.
HNodeT* HNodeT::GetNextNode(bool climb) const
{
    if (firstChild_)
        return firstChild_;
    if (next_)
        return next_;
    if (climb)
        for (const HNodeT* p = parent_; p; p = p->parent_)
            if (p->next_)
                return p->next_;
    return nullptr;
}

// Not the mirror of GetNextNode: it returns the previous sibling itself, not that sibling's last
// descendant, and otherwise an ancestor's previous sibling.
HNodeT* HNodeT::GetPrevNode(bool climb) const
{
    if (previous_)
        return previous_;
    if (climb)
        for (const HNodeT* p = parent_; p; p = p->parent_)
            if (p->previous_)
                return p->previous_;
    return nullptr;
}

bool HNodeT::MoveBy(int count)
{
    if (count == 0)
        return false;
    HNodeT* target = this;
    if (count < 0) {
        // The count is negated as long long, so INT_MIN does not overflow.
        for (long long i = 0; i < -static_cast<long long>(count); ++i) {
            target = target->GetPrevNode(true);
            if (!target)
                return false;
        }
        // The node is unlinked only after every step found a target, so a failed move leaves the
        // tree unchanged.
        Unlink();
        target->InsertBefore(this);
        return true;
    }
    // Moving down skips the node's own subtree: its first step lands on the node that
    // follows the subtree, so a node is never inserted among its own descendants.
    for (int i = 0; i < count; ++i) {
        // For example, with siblings A and B, count 1 on A puts A after B; count 2, when B has a
        // first child C, puts A after C, inside B.
        if (target == this) {
            const HNodeT* p = this;
            target = nullptr;
            for (; p && !target; p = p->parent_)
                target = p->next_;
        } else {
            target = target->GetNextNode(true);
        }
        if (!target)
            return false;
    }
    Unlink();
    target->InsertAfter(this);
    return true;
}

std::string HNodeT::GetString(const std::string& key, std::string defaultValue) const
{
    return values_.GetValue(key).GetString(std::move(defaultValue));
}

int HNodeT::GetInt(const std::string& key, int defaultValue) const
{
    return values_.GetValue(key).GetInt(defaultValue);
}

double HNodeT::GetDouble(const std::string& key, double defaultValue) const
{
    return values_.GetValue(key).GetDouble(defaultValue);
}

bool HNodeT::GetBool(const std::string& key, bool defaultValue) const
{
    return values_.GetValue(key).GetBool(defaultValue);
}

void HNodeT::SetString(const std::string& key, std::string value)
{
    ZtSimpleVariantT v;
    v.SetString(std::move(value));
    values_.SetValue(key, std::move(v));
}

void HNodeT::SetInt(const std::string& key, int value)
{
    ZtSimpleVariantT v;
    v.SetInt(value);
    values_.SetValue(key, std::move(v));
}

void HNodeT::SetDouble(const std::string& key, const double& value)
{
    ZtSimpleVariantT v;
    v.SetDouble(value);
    values_.SetValue(key, std::move(v));
}

void HNodeT::SetBool(const std::string& key, bool value)
{
    ZtSimpleVariantT v;
    v.SetBool(value);
    values_.SetValue(key, std::move(v));
}

void HNodeT::CopyValuesFrom(const HNodeT* source)
{
    // A self-copy is skipped; otherwise the whole value map is replaced.
    if (source && source != this)
        values_ = source->values_;
}

HNodeT* HNodeTreeT::FindById(std::uint64_t id) const
{
    // The search climbs after the root's subtree, so the root's siblings are searched as well.
    for (HNodeT* node = root_; node; node = node->GetNextNode(true))
        if (node->Id() == id)
            return node;
    return nullptr;
}

HNodeTreeT::HNodeTreeT() : root_(new HNodeT(this))
{
    root_->SetString("TypeStr", "Root");
}

HNodeTreeT::~HNodeTreeT()
{
    // Clear keeps the root itself; root_ is nulled before the delete, so the root's Unlink leaves
    // the tree's pointer alone.
    Clear();
    HNodeT* root = root_;
    root_ = nullptr;
    delete root;
}

void HNodeTreeT::Clear()
{
    if (!root_)
        return;
    root_->DeleteFollowingSiblings();
    root_->DeleteChildren();
}

std::string HNodeTreeT::GetLastErrorString(bool clear)
{
    // The message is copied before clearing, so the caller still receives it.
    std::string copy = lastError_;
    if (clear)
        lastError_.clear();
    return copy;
}
