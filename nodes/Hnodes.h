#pragma once
// The node store: a tree of nodes, each carrying a key-to-value map.

#include "Varvalmap.h"

#include <cstdint>
#include <string>

class HNodeTreeT;
class TiXmlNode;

// One node. A node owns its children (destroying it destroys its subtree); siblings
// and the parent are plain links. The node's kind is its "TypeStr" value.
class HNodeT {
public:
    explicit HNodeT(HNodeTreeT* owner);
    ~HNodeT();
    HNodeT(const HNodeT&) = delete;
    HNodeT& operator=(const HNodeT&) = delete;

    // ---- links ----
    // The node passed to the insert operations must be unlinked.
    void Unlink();
    void AppendChild(HNodeT* child);
    void InsertAfter(HNodeT* node);
    void InsertBefore(HNodeT* node);
    HNodeT* GetLastSibling();
    void DeleteChildren();
    void DeleteFollowingSiblings();

    HNodeTreeT* Tree() const { return tree_; }
    // A number no other node of this process has had or will have. Windows keep it
    // instead of a pointer and look the node up again before they touch it.
    std::uint64_t Id() const { return id_; }
    HNodeT* Next() const { return next_; }
    HNodeT* Previous() const { return previous_; }
    HNodeT* FirstChild() const { return firstChild_; }
    // The last child, kept with the links, so that appending does not walk the chain.
    HNodeT* LastChild() const { return lastChild_; }
    HNodeT* Parent() const { return parent_; }
    // True when this node lies in the subtree below `node` (not the node itself).
    bool IsDescendantOf(const HNodeT* node) const;

    // ---- searching and stepping ----
    HNodeT* FindChildByKey(const std::string& key, const std::string& value, bool recursive);
    HNodeT* FindOrCreatePath(const std::string& key, const std::string& path, const std::string& typeStr, bool create);
    // First child, else next sibling, else (climb) the next sibling of the nearest
    // ancestor that has one. From the root with climb on this walks the tree in pre-order.
    HNodeT* GetNextNode(bool climb) const;
    // Previous sibling, else (climb) the previous sibling of the nearest ancestor that
    // has one. Never a parent, never a descendant of the previous sibling.
    HNodeT* GetPrevNode(bool climb) const;
    // Moves the node |count| places up (negative) or down (positive) along the tree.
    // A node moves with its whole subtree and never into it; false when the walk runs
    // off the tree or count is 0, and the tree is then unchanged.
    bool MoveBy(int count);

    // ---- values ----
    std::string GetString(const std::string& key, std::string defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    double GetDouble(const std::string& key, double defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    void SetDouble(const std::string& key, const double& value);
    void SetBool(const std::string& key, bool value);
    void CopyValuesFrom(const HNodeT* source);

    VarValmapT& Values() { return values_; }
    const VarValmapT& Values() const { return values_; }

private:
    friend class HNodeTreeT;

    VarValmapT values_;
    HNodeTreeT* tree_;
    std::uint64_t id_;
    HNodeT* next_ = nullptr;
    HNodeT* previous_ = nullptr;
    HNodeT* firstChild_ = nullptr;
    HNodeT* lastChild_ = nullptr;
    HNodeT* parent_ = nullptr;
};

// A tree under one root node whose "TypeStr" is "Root".
class HNodeTreeT {
public:
    HNodeTreeT();
    ~HNodeTreeT();
    HNodeTreeT(const HNodeTreeT&) = delete;
    HNodeTreeT& operator=(const HNodeTreeT&) = delete;

    HNodeT* Root() const { return root_; }
    // Removes every node but the root (children and following siblings); the root keeps
    // its own values.
    void Clear();

    // The node of this tree with that Id; null when it was deleted (or never was here).
    HNodeT* FindById(std::uint64_t id) const;

    std::string GetLastErrorString(bool clear);
    void SetLastErrorString(std::string text) { lastError_ = std::move(text); }

    // ---- the XML item-definition file ----
    // Reads the file into the tree below the root (cleared first when clearFirst). On
    // false the last error says why; with clearFirst the tree is then empty below its
    // root, so a caller must not save it over the file that failed to load.
    bool LoadFromXmlFile(const std::string& fileName, bool clearFirst);
    // Writes startNode's subtree (startNode itself only when writeStartNode) through a
    // temporary file of a unique name, keeps the previous file as fileName + ".bak" and
    // replaces fileName in one step (a symbolic link keeps its link; its target is
    // replaced); on false fileName is unchanged and *failure says why.
    bool SaveToXmlFile(HNodeT* startNode, const std::string& fileName, bool writeStartNode, bool flattenSections,
                       std::string* failure = nullptr);
    // The application's forms: clear first; write the root's children, sections flattened.
    bool LoadFromXmlFile(const std::string& fileName) { return LoadFromXmlFile(fileName, true); }
    bool SaveToXmlFile(const std::string& fileName) { return SaveToXmlFile(root_, fileName, false, true); }

    // Inner steps of the reader, over a parsed TinyXML document.
    bool LoadFromXmlDocument(const TiXmlNode& document, const std::string& label, bool fallbackToDocument);
    bool LoadAddTreeFromXmlElement(const TiXmlNode* element, HNodeT* parent);
    // Text of the element's first text child; empty when it has none.
    static std::string GetXmlElementText(const TiXmlNode* element);
    // First element, in document order from node itself, named exactly name; null when none.
    static const TiXmlNode* FindXmlElementByName(const TiXmlNode* node, const std::string& name);

private:
    friend class HNodeT;

    HNodeT* root_ = nullptr;
    std::string lastError_;
};
