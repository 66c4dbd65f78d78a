// Reading the item-definition file into a node tree.

#include "Hnodes.h"
#include "Hnodes_path.h"
#include "Hnodes_xml_text.h"
#include "Ztutils_readfile.h"

#include <tinyxml.h>

#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Zero bytes after the text handed to the parser (see MakeParserText).
constexpr size_t kParserTerminators = 8;

// TinyXML's own description of a file it could not open.
std::string OpenFailedDescription()
{
    TiXmlDocument doc;
    doc.LoadFile(static_cast<FILE*>(nullptr));
    return doc.ErrorDesc();
}

// Turns the file's bytes, in place, into the text TinyXML parses when it loads a file:
// everything before the first NUL byte, with CR LF and a lone CR turned into LF. Zero
// bytes follow it, so that a multi-byte lead byte at the very end, which the parser
// steps over blindly, still lands on a terminator inside the buffer.
void MakeParserText(std::string& bytes)
{
    const size_t size = bytes.size();
    size_t out = 0;
    for (size_t i = 0; i < size && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r') {
            bytes[out++] = '\n';
            if (i + 1 < size && bytes[i + 1] == '\n')
                ++i;
        } else {
            bytes[out++] = bytes[i];
        }
    }
    bytes.resize(out);
    bytes.append(kParserTerminators, '\0');
}

// Item files nest a few levels; a document nested deeper than this is refused before
// TinyXML parses it: its parser and destructor recurse once per level, and its work per
// element grows with the element's depth.
constexpr size_t kMaxNesting = 256;

// The value of the element's first text child, without copying it; null when it has
// no text child.
const std::string* FirstText(const TiXmlNode* element)
{
    for (const TiXmlNode* c = element->FirstChild(); c; c = c->NextSibling())
        if (const TiXmlText* text = c->ToText())
            return &text->ValueStr();
    return nullptr;
}

// An element with no children, or with text, is a value named by the element; any
// other element (children and no text) is a node.
bool IsValueElement(const TiXmlNode* element)
{
    const std::string* text = FirstText(element);
    return !element->FirstChild() || (text && !text->empty());
}

// Sets the values of `node` from the element's value children; true when the element
// also holds node elements, which are read in a later pass.
bool ReadValues(const TiXmlNode* element, HNodeT* node)
{
    bool nodes = false;
    for (const TiXmlNode* c = element->FirstChild(); c; c = c->NextSibling()) {
        if (!c->ToElement())
            continue;
        if (IsValueElement(c)) {
            const std::string* text = FirstText(c);
            node->SetString(c->ValueStr(), text ? *text : std::string());
        } else {
            nodes = true;
        }
    }
    return nodes;
}

// Finds the sections an item's "CategoryPath" names, as FindOrCreatePath("Category",
// path, "Section", true) would, without walking a parent's children for every item.
// For each parent searched, it keeps the first child in chain order with each
// "Category" value: children there before the load count, items count as well as
// sections, and a child appended later never displaces an earlier one. The index is
// built on a parent's first search and follows every child the load appends to it.
class SectionIndex {
public:
    HNodeT* Place(HNodeTreeT* tree, HNodeT* start, const std::string& path)
    {
        HNodeT* current = start;
        for (std::string& part : hnodes_path::SplitPath(path, '.')) {
            Children& children = ChildrenOf(current);
            const auto found = children.find(part);
            if (found != children.end()) {
                current = found->second;
                continue;
            }
            auto* section = new HNodeT(tree);
            section->SetString("TypeStr", "Section");
            section->SetString(kKey, part);
            current->AppendChild(section);
            children.emplace(std::move(part), section);
            current = section;
        }
        return current;
    }

    // The load appended child as the last child of parent.
    void Appended(HNodeT* parent, HNodeT* child)
    {
        const auto indexed = byParent_.find(parent);
        if (indexed != byParent_.end())
            Note(indexed->second, child);
    }

private:
    using Children = std::unordered_map<std::string, HNodeT*>;
    static constexpr const char* kKey = "Category";

    static void Note(Children& children, HNodeT* child)
    {
        // As the search compares: a key that is present counts, also when unset ("").
        if (child->Values().HasKey(kKey))
            children.try_emplace(child->GetString(kKey, ""), child);
    }

    Children& ChildrenOf(HNodeT* parent)
    {
        const auto [it, fresh] = byParent_.try_emplace(parent);
        if (fresh)
            for (HNodeT* c = parent->FirstChild(); c; c = c->Next())
                Note(it->second, c);
        return it->second;
    }

    std::unordered_map<const HNodeT*, Children> byParent_;
};

}  // namespace

bool HNodeTreeT::LoadFromXmlFile(const std::string& fileName, bool clearFirst)
{
    if (clearFirst)
        Clear();
    if (!root_) {
        lastError_ = "File '" + fileName + "' could not be loaded because no root tree node has been created.";
        return false;
    }
    const std::string failed = "File '" + fileName + "' could not be loaded by TinyXml lib - ";
    try {
        std::string text;
        // Room for the parser's terminators too, so they need no second buffer.
        const ZtReadFailure failure =
            ZtReadRegularFile(fileName, text, nullptr, kZtMaxReadFileBytes, kParserTerminators);
        if (failure == ZtReadFailure::TooLarge) {
            lastError_ = failed + "File larger than 64 MiB.";
            return false;
        }
        if (failure != ZtReadFailure::None) {
            lastError_ = failed + OpenFailedDescription();
            return false;
        }
        MakeParserText(text);
        if (hnodes_xml::NestingBound(text.c_str()) > kMaxNesting) {
            lastError_ = failed + "Document nested too deeply.";
            return false;
        }
        TiXmlDocument doc;
        doc.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        if (doc.Error()) {
            lastError_ = failed + doc.ErrorDesc();
            return false;
        }
        return LoadFromXmlDocument(doc, "Root", true);
    } catch (const std::bad_alloc&) {
        lastError_ = failed + "Out of memory.";
        return false;
    }
}

bool HNodeTreeT::LoadFromXmlDocument(const TiXmlNode& document, const std::string& label, bool fallbackToDocument)
{
    const TiXmlNode* start = FindXmlElementByName(&document, label);
    if (!start) {
        if (!fallbackToDocument) {
            lastError_ = "Could not find starting node in xml file labeled: " + label;
            return false;
        }
        start = &document;
    }
    return LoadAddTreeFromXmlElement(start, root_);
}

bool HNodeTreeT::LoadAddTreeFromXmlElement(const TiXmlNode* element, HNodeT* parent)
{
    if (!element || !parent)
        return false;
    ReadValues(element, parent);
    // Elements still to read with the node they are read into. A node's values are set
    // before it is placed, since its "CategoryPath" decides the place; what lies below
    // it is read later and never changes where it stands.
    std::vector<std::pair<const TiXmlNode*, HNodeT*>> pending{{element, parent}};
    SectionIndex sections;
    while (!pending.empty()) {
        const auto [el, node] = pending.back();
        pending.pop_back();
        for (const TiXmlNode* c = el->FirstChild(); c; c = c->NextSibling()) {
            if (!c->ToElement() || IsValueElement(c))
                continue;
            auto* child = new HNodeT(this);
            child->SetString("TypeStr", c->ValueStr());
            const bool hasNodes = ReadValues(c, child);
            const std::string path = child->GetString("CategoryPath", "");
            HNodeT* place = path.empty() ? node : sections.Place(this, node, path);
            place->AppendChild(child);
            sections.Appended(place, child);
            if (hasNodes)
                pending.emplace_back(c, child);
        }
    }
    return true;
}

std::string HNodeTreeT::GetXmlElementText(const TiXmlNode* element)
{
    if (element)
        for (const TiXmlNode* c = element->FirstChild(); c; c = c->NextSibling())
            if (const TiXmlText* text = c->ToText())
                return text->ValueStr();
    return std::string();
}

const TiXmlNode* HNodeTreeT::FindXmlElementByName(const TiXmlNode* node, const std::string& name)
{
    // Pre-order walk without recursion, confined to node's subtree.
    const TiXmlNode* n = node;
    while (n) {
        if (n->ToElement() && n->ValueStr() == name)
            return n;
        if (n->FirstChild()) {
            n = n->FirstChild();
            continue;
        }
        while (n != node && !n->NextSibling())
            n = n->Parent();
        if (n == node)
            return nullptr;
        n = n->NextSibling();
    }
    return nullptr;
}
