// Reading the item-definition file into a node tree.

#include "Hnodes.h"
#include "Hnodes_xml_text.h"

#include <tinyxml.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <new>
#include <vector>

namespace {

// TinyXML's own description of a file it could not open.
std::string OpenFailedDescription()
{
    TiXmlDocument doc;
    doc.LoadFile(static_cast<FILE*>(nullptr));
    return doc.ErrorDesc();
}

// Reads a regular file whole. Anything else (missing, folder, fifo, device) gives false
// at once: the file is opened without blocking and checked before it is read.
bool ReadRegularFile(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        if (st.st_size > 0)
            bytes.reserve(static_cast<size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buf, sizeof buf);
            if (got > 0) {
                bytes.append(buf, static_cast<size_t>(got));
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    return ok;
}

// The text TinyXML parses when it loads a file: everything before the first NUL byte,
// with CR LF and a lone CR turned into LF. Zero bytes follow it, so that a multi-byte
// lead byte at the very end, which the parser steps over blindly, still lands on a
// terminator inside the buffer.
std::string ParserText(const std::string& bytes)
{
    constexpr size_t kTerminators = 8;
    std::string text;
    text.reserve(bytes.size() + kTerminators);
    for (size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += bytes[i];
        }
    }
    text.append(kTerminators, '\0');
    return text;
}

// Item files nest a few levels; a document nested deeper than this is refused before
// TinyXML parses it: its parser and destructor recurse once per level, and its work per
// element grows with the element's depth.
constexpr size_t kMaxNesting = 256;

// Sets the values of `node` from the element's value children: an element with no
// children, or with text, is a value named by the element.
void ReadValues(const TiXmlNode* element, HNodeT* node)
{
    for (const TiXmlNode* c = element->FirstChild(); c; c = c->NextSibling()) {
        if (!c->ToElement())
            continue;
        std::string text = HNodeTreeT::GetXmlElementText(c);
        if (!c->FirstChild() || !text.empty())
            node->SetString(c->ValueStr(), std::move(text));
    }
}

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
        std::string bytes;
        if (!ReadRegularFile(fileName, bytes)) {
            lastError_ = failed + OpenFailedDescription();
            return false;
        }
        const std::string text = ParserText(bytes);
        bytes = std::string();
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
    while (!pending.empty()) {
        const auto [el, node] = pending.back();
        pending.pop_back();
        for (const TiXmlNode* c = el->FirstChild(); c; c = c->NextSibling()) {
            if (!c->ToElement() || !c->FirstChild() || !GetXmlElementText(c).empty())
                continue;
            auto* child = new HNodeT(this);
            child->SetString("TypeStr", c->ValueStr());
            ReadValues(c, child);
            const std::string path = child->GetString("CategoryPath", "");
            HNodeT* place = path.empty() ? node : node->FindOrCreatePath("Category", path, "Section", true);
            (place ? place : node)->AppendChild(child);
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
