// Writing a node tree as an item-definition file.

#include "Hnodes.h"
#include "Hnodes_xml_save.h"
#include "Hnodes_xml_text.h"

#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char* const kSaveError = "Internal xml save error at 'HNodeTreeT::SaveAddTreeToXmlFile'.";

// Prints elements the way TinyXML prints a document: four blanks per level, CR LF line
// ends, a value element on one line, an element without content as one empty-element
// tag. An element's start tag waits until its first child is known to exist.
class XmlPrinter {
public:
    XmlPrinter() { out_ = "<?xml version=\"1.0\" ?>\r\n"; }

    void Begin(const std::string& name)
    {
        Flush();
        open_.push_back(name);
    }
    void Value(const std::string& key, std::string_view text)
    {
        Flush();
        Indent(open_.size());
        out_ += '<';
        out_ += key;
        out_ += '>';
        hnodes_xml::AppendEscapedText(out_, text);
        out_ += "</";
        out_ += key;
        out_ += ">\r\n";
    }
    void End()
    {
        const size_t depth = open_.size() - 1;
        Indent(depth);
        if (depth < printed_) {
            out_ += "</" + open_.back() + ">\r\n";
            printed_ = depth;
        } else {
            out_ += "<" + open_.back() + " />\r\n";
        }
        open_.pop_back();
    }
    std::string Take() { return std::move(out_); }

private:
    void Indent(size_t depth) { out_.append(depth * 4, ' '); }
    // Prints the start tags still waiting; they are always the innermost ones.
    void Flush()
    {
        for (; printed_ < open_.size(); ++printed_) {
            Indent(printed_);
            out_ += "<" + open_[printed_] + ">\r\n";
        }
    }

    std::string out_;
    std::vector<std::string> open_;
    size_t printed_ = 0;
};

struct ElementName {
    std::string name;
    bool typeAsValue = false;  // "TypeStr" cannot be the name, so it is kept as a value
};

// "TypeStr", else "Category", else "Name", else "UnTypedItem"; a text that could not be
// read back as an element name is passed over like an empty one.
ElementName ChooseName(const HNodeT* node)
{
    ElementName result;
    const std::string type = node->GetString("TypeStr", "");
    result.typeAsValue = !type.empty() && !hnodes_xml::IsReadableName(type);
    for (const char* key : {"TypeStr", "Category", "Name"}) {
        std::string text = node->GetString(key, "");
        if (hnodes_xml::IsReadableName(text)) {
            result.name = std::move(text);
            return result;
        }
    }
    result.name = "UnTypedItem";
    return result;
}

// The chain of flattened sections between a node and the element it is written into,
// as the reader's "CategoryPath" wants it: the text of the document's one path from
// `base` on. The path grows by a section's "Category" on the way down and is cut back
// on the way up, so a deep chain of sections is never copied level by level.
struct SectionChain {
    bool inSection = false;
    size_t base = 0;
    std::string_view Text(const std::string& path) const { return std::string_view(path).substr(base); }
};

// A node's value elements in key order, "TypeStr" left out unless it could not be the
// element name; with flattened sections "CategoryPath" tells the sections the node
// really stands in. Keys that could not be read back as element names are not written.
void PrintValues(XmlPrinter& printer, const HNodeT* node, bool typeAsValue, bool flattenSections,
                 const SectionChain& chain, const std::string& path)
{
    static const std::string kPathKey = "CategoryPath";
    bool pathPending = flattenSections && (chain.inSection || node->Values().HasKey(kPathKey));
    for (const auto& [key, value] : node->Values()) {
        if (pathPending && key >= kPathKey) {
            printer.Value(kPathKey, chain.Text(path));
            pathPending = false;
            if (key == kPathKey)
                continue;
        }
        if ((key == "TypeStr" && !typeAsValue) || !hnodes_xml::IsReadableName(key))
            continue;
        static const std::string kEmpty;
        printer.Value(key, value.IsUnset() ? kEmpty : value.Text());
    }
    if (pathPending)
        printer.Value(kPathKey, chain.Text(path));
}

struct Frame {
    const HNodeT* node;
    const HNodeT* nextChild;
    bool opened;         // the node wrote an element of its own
    SectionChain chain;  // for the node's children
    size_t pathLength;   // of the path before the node, restored after it
};

// Opens the node's element (or not, see the rules) and returns its frame. A section
// adds its "Category" to the path; an element starts a new chain for its children.
Frame Enter(XmlPrinter& printer, const HNodeT* node, bool writeThis, bool flattenSections, const SectionChain& chain,
            std::string& path)
{
    Frame frame{node, node->FirstChild(), false, {false, path.size()}, path.size()};
    if (!writeThis)
        return frame;
    const ElementName name = ChooseName(node);
    if (flattenSections && name.name == "Section") {
        if (chain.inSection)
            path += '.';
        path += node->GetString("Category", "");
        frame.chain = {true, chain.base};
        return frame;
    }
    printer.Begin(name.name);
    PrintValues(printer, node, name.typeAsValue, flattenSections, chain, path);
    frame.opened = true;
    return frame;
}

// The whole document, walking the subtree without recursion.
std::string PrintDocument(const HNodeT* startNode, bool writeStartNode, bool flattenSections)
{
    XmlPrinter printer;
    printer.Begin("Root");
    std::string path;
    std::vector<Frame> stack{Enter(printer, startNode, writeStartNode, flattenSections, {}, path)};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (const HNodeT* child = top.nextChild) {
            top.nextChild = child->Next();
            const SectionChain chain = top.chain;
            stack.push_back(Enter(printer, child, true, flattenSections, chain, path));
        } else {
            if (top.opened)
                printer.End();
            path.resize(top.pathLength);
            stack.pop_back();
        }
    }
    printer.End();
    return printer.Take();
}

}  // namespace

bool HNodeTreeT::SaveToXmlFile(HNodeT* startNode, const std::string& fileName, bool writeStartNode,
                               bool flattenSections, std::string* failure)
{
    std::string document;
    try {
        if (startNode)
            document = PrintDocument(startNode, writeStartNode, flattenSections);
    } catch (const std::bad_alloc&) {
        document.clear();
    }
    if (document.empty()) {
        lastError_ = kSaveError;
        if (failure)
            *failure = kSaveError;
        return false;
    }
    return hnodes_xml::ReplaceFile(fileName, document, failure);
}
