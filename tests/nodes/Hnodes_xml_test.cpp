/*
 * Tests loading and saving the item tree as XML. Saving writes a fixed layout that matches
 * TinyXml's printer, turns sections into a CategoryPath value on each item, replaces the file in
 * one step while keeping the previous content as a .bak file, and leaves out names that could not
 * be read back. Loading parses with TinyXml, rebuilds sections from those paths, refuses documents
 * nested too deeply, and reports failures with the library's own description. The helpers build
 * nodes from key-value lists and dump a tree line by line, so whole trees compare as one string.
 */
#include "Hnodes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

using kestrune_test::FolderNames;
using kestrune_test::ReadFile;
using kestrune_test::ScopedWriteFault;
using kestrune_test::TempDir;
using kestrune_test::WriteFile;

namespace {

// An empty type leaves TypeStr unset; values are set in list order, so a repeated key keeps its
// last value.
HNodeT* AddNode(HNodeT* parent, const std::string& type, std::vector<std::pair<std::string, std::string>> values)
{
    auto* node = new HNodeT(parent->Tree());
    if (!type.empty())
        node->SetString("TypeStr", type);
    for (auto& [k, v] : values)
        node->SetString(k, v);
    parent->AppendChild(node);
    return node;
}

// Pre-order dump: one line per node, "TypeStr{key=value,...}" indented by depth.
std::string Dump(const HNodeT* node, int depth = 0)
{
    std::string out;
    for (const HNodeT* n = node; n; n = n->Next()) {
        // TypeStr is printed in front instead of among the values; an unset value prints as empty
        // through GetString's default.
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + n->GetString("TypeStr", "?") + "{";
        bool first = true;
        // Values come in the order Values() yields, which the expected strings show to be key
        // order.
        for (const auto& [k, v] : n->Values()) {
            if (k == "TypeStr")
                continue;
            out += (first ? "" : ",") + k + "=" + v.GetString("");
            first = false;
        }
        out += "}\n";
        if (n->FirstChild())
            out += Dump(n->FirstChild(), depth + 1);
    }
    return out;
}

std::string DumpChildren(const HNodeTreeT& tree)
{
    // A tree with no children dumps as the empty string.
    return tree.Root()->FirstChild() ? Dump(tree.Root()->FirstChild()) : "";
}

// Loads a file into a fresh tree and dumps it; "!" + the error when it fails.
std::string LoadDump(const std::string& path)
{
    HNodeTreeT tree;
    if (!tree.LoadFromXmlFile(path))
        return "!" + tree.GetLastErrorString(true);
    return DumpChildren(tree);
}

// Every saved file starts with this declaration and ends its lines with CR LF.
const std::string kDecl = "<?xml version=\"1.0\" ?>\r\n";

// Root: Pay day item; section Work > Monthly holding an item with awkward text;
// an item with nothing but its type.
void BuildSample(HNodeTreeT& tree)
{
    HNodeT* root = tree.Root();
    AddNode(root, "ProgressBarItem", {{"Name", "Pay day"}, {"Enabled", "true"}, {"ProgressType", "1"}});
    // Sections are not written as elements; only their Category values reach the file, joined into
    // each item's CategoryPath, so Monthly's Note does not survive a save.
    HNodeT* work = AddNode(root, "Section", {{"Category", "Work"}});
    HNodeT* monthly = AddNode(work, "Section", {{"Category", "Monthly"}, {"Note", "lost when flattened"}});
    HNodeT* rent =
        AddNode(monthly, "ProgressBarItem", {{"Name", "Rent <&> \"due\" 'now'"}, {"Comments", "a\tb\r\nc\x01"}});
    // An unset variant is saved as an empty element.
    rent->Values().SetValue("Unset", ZtSimpleVariantT());
    // An item with nothing but its type is saved as a self-closing element.
    AddNode(root, "ProgressBarItem", {});
}

// Values appear in key order, each level is indented four spaces, markup characters go out as
// entity references, and tab, line ends and control bytes go out as hex character references; the
// Work and Monthly nesting appears only as CategoryPath Work.Monthly.
const std::string kSampleFile = kDecl +
                                "<Root>\r\n"
                                "    <ProgressBarItem>\r\n"
                                "        <Enabled>true</Enabled>\r\n"
                                "        <Name>Pay day</Name>\r\n"
                                "        <ProgressType>1</ProgressType>\r\n"
                                "    </ProgressBarItem>\r\n"
                                "    <ProgressBarItem>\r\n"
                                "        <CategoryPath>Work.Monthly</CategoryPath>\r\n"
                                "        <Comments>a&#x09;b&#x0D;&#x0A;c&#x01;</Comments>\r\n"
                                "        <Name>Rent &lt;&amp;&gt; &quot;due&quot; &apos;now&apos;</Name>\r\n"
                                "        <Unset></Unset>\r\n"
                                "    </ProgressBarItem>\r\n"
                                "    <ProgressBarItem />\r\n"
                                "</Root>\r\n";

TEST(HnodesXmlTest, SavesTheDocumentByteForByte)
{
    TempDir dir;
    HNodeTreeT tree;
    BuildSample(tree);
    ASSERT_TRUE(tree.SaveToXmlFile(dir.File("a.itemxml")));
    EXPECT_EQ(ReadFile(dir.File("a.itemxml")), kSampleFile);
    // Saving where no file existed leaves neither a temporary nor a backup.
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.itemxml.tmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.itemxml.bak")));

    HNodeTreeT empty;
    ASSERT_TRUE(empty.SaveToXmlFile(dir.File("e.itemxml")));
    // An empty tree saves as a self-closing Root.
    EXPECT_EQ(ReadFile(dir.File("e.itemxml")), kDecl + "<Root />\r\n");
}

TEST(HnodesXmlTest, PrintsLikeTinyXml)
{
    TempDir dir;
    HNodeTreeT tree;
    AddNode(tree.Root(), "ProgressBarItem", {{"Name", "Pay day"}, {"Empty", ""}, {"Text", "x < y & \"z\"\x02"}});
    AddNode(tree.Root(), "Bare", {});
    ASSERT_TRUE(tree.SaveToXmlFile(dir.File("a.itemxml")));

    // The same document built with TinyXml: values in the key order the save uses, an empty value
    // as an element holding empty text, and an element with no values.
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* root = new TiXmlElement("Root");
    doc.LinkEndChild(root);
    auto* item = new TiXmlElement("ProgressBarItem");
    root->LinkEndChild(item);
    for (auto [k, v] : {std::pair{"Empty", ""}, {"Name", "Pay day"}, {"Text", "x < y & \"z\"\x02"}}) {
        auto* value = new TiXmlElement(k);
        value->LinkEndChild(new TiXmlText(v));
        item->LinkEndChild(value);
    }
    root->LinkEndChild(new TiXmlElement("Bare"));
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\r\n");
    doc.Accept(&printer);
    // Byte equality with TiXmlPrinter set to a four-space indent and CR LF shows that the save
    // escapes and lays out text as the library would.
    EXPECT_EQ(ReadFile(dir.File("a.itemxml")), printer.Str());
}

TEST(HnodesXmlTest, RoundTripKeepsTheTree)
{
    TempDir dir;
    HNodeTreeT tree;
    BuildSample(tree);
    ASSERT_TRUE(tree.SaveToXmlFile(dir.File("a.itemxml")));
    HNodeTreeT back;
    ASSERT_TRUE(back.LoadFromXmlFile(dir.File("a.itemxml")));
    // Loading rebuilds Work and Monthly as Section nodes holding only Category, and the item keeps
    // its CategoryPath value.
    EXPECT_EQ(DumpChildren(back),
              "ProgressBarItem{Enabled=true,Name=Pay day,ProgressType=1}\n"
              "Section{Category=Work}\n"
              "  Section{Category=Monthly}\n"
              "    ProgressBarItem{CategoryPath=Work.Monthly,Comments=a\tb\r\nc\x01,"
              "Name=Rent <&> \"due\" 'now',Unset=}\n");
    // The empty item came back as an empty value of the root, named by its type.
    EXPECT_TRUE(back.Root()->Values().HasKey("ProgressBarItem"));
    ASSERT_TRUE(back.SaveToXmlFile(dir.File("b.itemxml")));
    std::string expected = kSampleFile;
    // Saving the loaded tree gives the sample file without the self-closing item, which came back
    // as a root value rather than a node; 25 is the length of that line with its CR LF.
    expected.erase(expected.find("    <ProgressBarItem />\r\n"), 25);
    EXPECT_EQ(ReadFile(dir.File("b.itemxml")), expected);
}

struct ReadCase {
    const char* name;
    std::string file;
    std::string tree;  // Dump of the root's children
    // When not empty, this is the dump of a node holding copies of the root's values.
    std::string rootValues = "";
};

TEST(HnodesXmlTest, ReadingRules)
{
    // Each case writes a file, loads it into a new tree and compares the dump. In the sections
    // case, W and M are made when item 1 first names W.M; item 3 then lands in the existing W and
    // item 4 in the existing M, while item 2, with no path, stays at the top after the section.
    const std::vector<ReadCase> cases = {
        {"text is condensed, first text child counts", "<Root><I><A>  a \n\t b  </A><B>x<C>1</C>y</B></I></Root>",
         "I{A=a b,B=x}\n"},
        {"empty element is an empty value", "<Root><I><A/><B></B><C>1</C></I></Root>", "I{A=,B=,C=1}\n"},
        {"comment only makes a node", "<Root><I><!-- c --></I></Root>", "I{}\n"},
        {"attributes ignored, TypeStr replaces, later wins",
         "<Root><I a=\"1\"><TypeStr>T</TypeStr><V>1</V><V>2</V></I></Root>", "T{V=2}\n"},
        {"sections rebuilt in order of first appearance",
         "<Root><I><N>1</N><CategoryPath>W.M</CategoryPath></I><I><N>2</N></I>"
         "<I><N>3</N><CategoryPath>W</CategoryPath></I><I><N>4</N><CategoryPath>W.M</CategoryPath></I></Root>",
         "Section{Category=W}\n  Section{Category=M}\n    I{CategoryPath=W.M,N=1}\n    I{CategoryPath=W.M,N=4}\n"
         "  I{CategoryPath=W,N=3}\nI{N=2}\n"},
        {"no Root: top-level elements", "<I><N>1</N></I>", "I{N=1}\n"},
        {"only elements named Root count", "<X>Root<Root2/></X><!--Root--><Root><I><N>1</N></I></Root>", "I{N=1}\n"},
        {"outside the first Root ignored", "<Root><I><N>1</N></I></Root><Root><J><N>2</N></J></Root>", "I{N=1}\n"},
        {"values of Root go to the root", "<Root><V>7</V></Root>", "", "Root{V=7}\n"},
        {"character references and CDATA", "<Root><I><A>&#x41;&lt;&#9;</A><B><![CDATA[<x>]]></B></I></Root>",
         "I{A=A<\t,B=<x>}\n"},
        {"NUL ends the document", std::string("<Root><I><N>1</N></I></Root>\0<junk", 34), "I{N=1}\n"},
        {"CR LF and CR are line ends", "<Root><I><A>a\r\nb\rc</A></I></Root>", "I{A=a b c}\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(dir.File("r.itemxml"), c.file));
        HNodeTreeT tree;
        ASSERT_TRUE(tree.LoadFromXmlFile(dir.File("r.itemxml"))) << tree.GetLastErrorString(false);
        EXPECT_EQ(DumpChildren(tree), c.tree);
        if (!c.rootValues.empty()) {
            // A node with no tree receives the root's values, so Dump prints only them and none of
            // the root's children.
            HNodeT rootOnly(nullptr);
            rootOnly.CopyValuesFrom(tree.Root());
            EXPECT_EQ(Dump(&rootOnly), c.rootValues);
        }
    }
}

TEST(HnodesXmlTest, LoadFailuresGiveTheLibraryDescription)
{
    TempDir dir;
    // The FIFO and the folder exist on disk but still must give the open failure.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder"));
    const struct {
        const char* name;
        std::string file;  // written to dir first unless empty-named
        std::string path;
        std::string description;
    } cases[] = {
        {"missing", "", dir.File("missing.itemxml"), "Failed to open file"},
        {"folder", "", dir.File("folder"), "Failed to open file"},
        {"fifo", "", dir.File("fifo"), "Failed to open file"},
        {"empty", "", dir.File("empty.itemxml"), "Error document empty."},
        {"garbage", "\x01\xff\xfe garbage", dir.File("g.itemxml"), "Error document empty."},
        {"truncated", "<Root><I><N>1</N></I", dir.File("t.itemxml"), "Error reading end tag."},
        {"unclosed", "<Root><I><N>1</N>", dir.File("u.itemxml"), "Error reading Element value."},
        {"mismatched", "<Root><I></J></Root>", dir.File("m.itemxml"), "Error reading end tag."},
        {"lead byte at the end", "<Root><I>\xF0", dir.File("l.itemxml"), "Error reading Element value."},
        {"very long line", "<Root><I>" + std::string(1 << 20, 'x') + "</Root>", dir.File("v.itemxml"),
         "Error reading end tag."},
        {"larger than 64 MiB", "", dir.File("huge.itemxml"), "File larger than 64 MiB."},
    };
    // The empty and oversized files are written here because their file field is empty; the
    // oversized one begins with <Root> so that only its size can make it fail.
    ASSERT_TRUE(WriteFile(dir.File("empty.itemxml"), ""));
    ASSERT_TRUE(kestrune_test::WriteOversizedFile(dir.File("huge.itemxml"), "<Root>"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteFile(c.path, c.file));
        }
        HNodeTreeT tree;
        // The Old node shows whether a failed load with clearFirst still empties the tree.
        AddNode(tree.Root(), "Old", {{"N", "1"}});
        EXPECT_FALSE(tree.LoadFromXmlFile(c.path, true));
        EXPECT_EQ(tree.GetLastErrorString(true),
                  "File '" + c.path + "' could not be loaded by TinyXml lib - " + c.description);
        EXPECT_EQ(tree.Root()->FirstChild(), nullptr);  // cleared: the caller must not save it back
    }
    // Without clearFirst the tree keeps what it had.
    HNodeTreeT kept;
    AddNode(kept.Root(), "Old", {});
    EXPECT_FALSE(kept.LoadFromXmlFile(dir.File("missing.itemxml"), false));
    EXPECT_NE(kept.Root()->FirstChild(), nullptr);
}

TEST(HnodesXmlTest, OtherErrorTexts)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.File("a.itemxml"), "<Root/>"));
    HNodeTreeT tree;
    HNodeT* root = tree.Root();
    // With its only root unlinked the tree has no root node, so the load fails before reading; the
    // unlinked root is freed by hand afterwards.
    root->Unlink();
    EXPECT_FALSE(tree.LoadFromXmlFile(dir.File("a.itemxml"), true));
    EXPECT_EQ(tree.GetLastErrorString(true),
              "File '" + dir.File("a.itemxml") + "' could not be loaded because no root tree node has been created.");
    delete root;

    HNodeTreeT other;
    TiXmlDocument doc;
    doc.Parse("<Top><I><N>1</N></I></Top>");
    // The named start element must exist; this document's top element is Top, so it loads only
    // when asked for Top.
    EXPECT_FALSE(other.LoadFromXmlDocument(doc, "Root", false));
    EXPECT_EQ(other.GetLastErrorString(true), "Could not find starting node in xml file labeled: Root");
    EXPECT_TRUE(other.LoadFromXmlDocument(doc, "Top", false));
    EXPECT_EQ(DumpChildren(other), "I{N=1}\n");

    // A null first argument makes the save fail with an internal error and write nothing.
    EXPECT_FALSE(other.SaveToXmlFile(nullptr, dir.File("b.itemxml"), false, true));
    EXPECT_EQ(other.GetLastErrorString(true), "Internal xml save error at 'HNodeTreeT::SaveAddTreeToXmlFile'.");
    EXPECT_FALSE(std::filesystem::exists(dir.File("b.itemxml")));
}

TEST(HnodesXmlTest, SaveKeepsABackupAndReplacesInOneStep)
{
    TempDir dir;
    const std::string f = dir.File("a.itemxml");
    HNodeTreeT tree;
    AddNode(tree.Root(), "I", {{"N", "1"}});
    ASSERT_TRUE(tree.SaveToXmlFile(f));
    const std::string first = ReadFile(f);
    // The replacement must carry over the old file's mode.
    ASSERT_EQ(chmod(f.c_str(), 0640), 0);

    tree.Root()->FirstChild()->SetString("N", "2");
    ASSERT_TRUE(tree.SaveToXmlFile(f));
    const std::string second = ReadFile(f);
    EXPECT_NE(second, first);
    // The backup holds the content from before this save.
    EXPECT_EQ(ReadFile(f + ".bak"), first);
    EXPECT_FALSE(std::filesystem::exists(f + ".tmp"));
    struct stat st {};
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A file of the fixed temporary name older versions used is neither written nor
    // removed: it may be another copy's. An older backup is replaced.
    ASSERT_TRUE(WriteFile(f + ".tmp", "stale"));
    tree.Root()->FirstChild()->SetString("N", "3");
    ASSERT_TRUE(tree.SaveToXmlFile(f));
    EXPECT_EQ(ReadFile(f + ".bak"), second);
    EXPECT_EQ(ReadFile(f + ".tmp"), "stale");
    // Exactly three entries remain, so the save left no temporary of its own.
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"a.itemxml", "a.itemxml.bak", "a.itemxml.tmp"}));
}

TEST(HnodesXmlTest, FailedSaveLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string f = dir.File("a.itemxml");
    HNodeTreeT tree;
    AddNode(tree.Root(), "I", {{"N", "new"}});

    // The temporary file cannot be made: the disk is full.
    ASSERT_TRUE(WriteFile(f, "old"));
    {
        // The hook fails only the Create step, with ENOSPC, and the block limits the fault to this
        // one save.
        ScopedWriteFault full(
            [](ZtWriteStep step, const std::string&) { return step == ZtWriteStep::Create ? ENOSPC : 0; });
        EXPECT_FALSE(tree.SaveToXmlFile(f));
    }
    EXPECT_EQ(ReadFile(f), "old");
    // No backup is made when the new content could not be written.
    EXPECT_FALSE(std::filesystem::exists(f + ".bak"));

    // A folder in the file's place is not replaced, and nothing is left beside it.
    const std::string g = dir.File("b.itemxml");
    std::filesystem::create_directories(g + "/x");
    EXPECT_FALSE(tree.SaveToXmlFile(g));
    // The folder and its content survive the failed save.
    EXPECT_TRUE(std::filesystem::is_directory(g + "/x"));
    EXPECT_EQ(FolderNames(dir.Path()), (std::vector<std::string>{"a.itemxml", "b.itemxml"}));

    // A folder that cannot be written to (only meaningful without root's override).
    if (geteuid() != 0) {
        const std::string ro = dir.File("ro/");
        std::filesystem::create_directory(ro);
        ASSERT_TRUE(WriteFile(ro + "a.itemxml", "old"));
        // Mode 0555 removes write permission from the folder, so no new entry can be made in it.
        ASSERT_EQ(chmod(ro.c_str(), 0555), 0);
        EXPECT_FALSE(tree.SaveToXmlFile(ro + "a.itemxml"));
        EXPECT_EQ(ReadFile(ro + "a.itemxml"), "old");
        // Write permission is given back so the temporary folder can be removed.
        chmod(ro.c_str(), 0755);
    }
}

TEST(HnodesXmlTest, NamesThatCannotBeReadBackAreNotWritten)
{
    TempDir dir;
    HNodeTreeT tree;
    HNodeT* root = tree.Root();
    // The element name is the TypeStr when it is a valid name, otherwise a valid Category or Name,
    // otherwise UnTypedItem. When the element is not named by the type, the type is kept as a
    // TypeStr value; "bad key" has a space, so it is dropped.
    AddNode(root, "My Item", {{"Name", "Pay_day"}, {"bad key", "dropped"}, {"V", "1"}});
    AddNode(root, "2nd", {{"Category", "-x"}, {"Name", "y z"}, {"V", "2"}});
    AddNode(root, "", {{"Category", "Cat"}, {"V", "3"}});
    ASSERT_TRUE(tree.SaveToXmlFile(dir.File("a.itemxml")));
    EXPECT_EQ(ReadFile(dir.File("a.itemxml")), kDecl +
                                                   "<Root>\r\n"
                                                   "    <Pay_day>\r\n"
                                                   "        <Name>Pay_day</Name>\r\n"
                                                   "        <TypeStr>My Item</TypeStr>\r\n"
                                                   "        <V>1</V>\r\n"
                                                   "    </Pay_day>\r\n"
                                                   "    <UnTypedItem>\r\n"
                                                   "        <Category>-x</Category>\r\n"
                                                   "        <Name>y z</Name>\r\n"
                                                   "        <TypeStr>2nd</TypeStr>\r\n"
                                                   "        <V>2</V>\r\n"
                                                   "    </UnTypedItem>\r\n"
                                                   "    <Cat>\r\n"
                                                   "        <Category>Cat</Category>\r\n"
                                                   "        <V>3</V>\r\n"
                                                   "    </Cat>\r\n"
                                                   "</Root>\r\n");
    // On reading, a written TypeStr value replaces the element name as the type, and where none
    // was written, the element name becomes the type.
    EXPECT_EQ(LoadDump(dir.File("a.itemxml")),
              "My Item{Name=Pay_day,V=1}\n2nd{Category=-x,Name=y z,V=2}\nCat{Category=Cat,V=3}\n");
}

TEST(HnodesXmlTest, ItemsStayInTheSectionsTheyWereMovedTo)
{
    TempDir dir;
    HNodeTreeT tree;
    ASSERT_TRUE(
        WriteFile(dir.File("a.itemxml"), "<Root><I><N>a</N><CategoryPath>W</CategoryPath></I><I><N>b</N></I></Root>"));
    ASSERT_TRUE(tree.LoadFromXmlFile(dir.File("a.itemxml")));
    // After loading, the root's first child is the section W made from a's path, holding a, and b
    // follows it at the top.
    HNodeT* section = tree.Root()->FirstChild();
    HNodeT* a = section->FirstChild();
    HNodeT* b = section->Next();
    // a leaves the section, b goes in.
    a->Unlink();
    tree.Root()->AppendChild(a);
    b->Unlink();
    section->AppendChild(b);
    ASSERT_TRUE(tree.SaveToXmlFile(dir.File("a.itemxml")));
    // The saved paths follow where the items sit now: b is written with W, and a with an empty
    // path, which loads as a key present without text.
    EXPECT_EQ(LoadDump(dir.File("a.itemxml")), "Section{Category=W}\n  I{CategoryPath=W,N=b}\nI{CategoryPath=,N=a}\n");
}

// Each item's "CategoryPath" names the sections between it and the element it is
// written into: an item inside another item starts a chain of its own, and the chain
// of its parent's siblings goes on after it.
TEST(HnodesXmlTest, CategoryPathsOfNestedSectionsAndItems)
{
    TempDir dir;
    HNodeTreeT tree;
    HNodeT* w = AddNode(tree.Root(), "Section", {{"Category", "W"}});
    HNodeT* a = AddNode(w, "I", {{"N", "a"}});
    AddNode(AddNode(a, "Section", {{"Category", "S"}}), "I", {{"N", "b"}});
    AddNode(w, "I", {{"N", "c"}});
    AddNode(AddNode(AddNode(tree.Root(), "Section", {{"Category", "W2"}}), "Section", {{"Category", "M"}}), "I",
            {{"N", "d"}});
    ASSERT_TRUE(tree.SaveToXmlFile(dir.File("a.itemxml")));
    // c comes after a's whole subtree and still carries W, while d gets W2.M from two nested
    // sections.
    EXPECT_EQ(LoadDump(dir.File("a.itemxml")),
              "Section{Category=W}\n"
              "  I{CategoryPath=W,N=a}\n"
              "    Section{Category=S}\n"
              "      I{CategoryPath=S,N=b}\n"
              "  I{CategoryPath=W,N=c}\n"
              "Section{Category=W2}\n"
              "  Section{Category=M}\n"
              "    I{CategoryPath=W2.M,N=d}\n");
}

// A "CategoryPath" part finds the first child in chain order whose "Category" has that
// value, whatever the child is: children there before the load, items as well as
// sections, and a key present without text for an empty part.
TEST(HnodesXmlTest, PathPartsFindTheFirstChildWithThatCategory)
{
    TempDir dir;
    HNodeTreeT tree;
    // These nodes exist before a load run with clearFirst false, so paths in the file can land in
    // them.
    AddNode(tree.Root(), "Old", {{"Category", "A"}});
    AddNode(tree.Root(), "Section", {{"Category", "B"}});
    ASSERT_TRUE(WriteFile(dir.File("a.itemxml"),
                          "<Root>"
                          "<I><N>1</N><CategoryPath>A</CategoryPath></I>"
                          "<I><N>2</N><Category>C</Category></I>"
                          "<I><N>3</N><CategoryPath>C.D</CategoryPath></I>"
                          "<I><N>4</N><CategoryPath>B</CategoryPath></I>"
                          "<I><N>5</N><Category>B</Category></I>"
                          "<I><N>6</N><CategoryPath>B</CategoryPath></I>"
                          "<I><N>7</N><CategoryPath>C.D</CategoryPath></I>"
                          "<I><N>8</N><Category/></I>"
                          "<I><N>9</N><CategoryPath>.G</CategoryPath></I>"
                          "</Root>"));
    ASSERT_TRUE(tree.LoadFromXmlFile(dir.File("a.itemxml"), false));
    // Item 1's path A finds the Old node by its Category. Items 4 and 6 find Section B, which
    // comes before item 5 in the chain. Item 3's path C.D finds item 2 and creates Section D under
    // it, which item 7 reuses. Item 9's empty first part finds item 8 by its empty Category, and G
    // is created under it.
    EXPECT_EQ(DumpChildren(tree),
              "Old{Category=A}\n"
              "  I{CategoryPath=A,N=1}\n"
              "Section{Category=B}\n"
              "  I{CategoryPath=B,N=4}\n"
              "  I{CategoryPath=B,N=6}\n"
              "I{Category=C,N=2}\n"
              "  Section{Category=D}\n"
              "    I{CategoryPath=C.D,N=3}\n"
              "    I{CategoryPath=C.D,N=7}\n"
              "I{Category=B,N=5}\n"
              "I{Category=,N=8}\n"
              "  Section{Category=G}\n"
              "    I{CategoryPath=.G,N=9}\n");
}

TEST(HnodesXmlTest, TextTheReaderWouldMisreadIsWrittenAsReferences)
{
    TempDir dir;
    HNodeTreeT tree;
    // Valid UTF-8 stays as it is; a lone Latin-1 lead byte before markup or at the end
    // would swallow the bytes after it, so it is written as a character reference.
    AddNode(tree.Root(), "I", {{"A", "\xC3\xA9t\xC3\xA9"}, {"B", "caf\xE9"}, {"C", "\xE9<"}});
    ASSERT_TRUE(tree.SaveToXmlFile(dir.File("a.itemxml")));
    const std::string file = ReadFile(dir.File("a.itemxml"));
    // A valid multi-byte sequence is written unchanged.
    EXPECT_NE(file.find("<A>\xC3\xA9t\xC3\xA9</A>"), std::string::npos);
    EXPECT_NE(file.find("<B>caf&#xE9;</B>"), std::string::npos);
    EXPECT_NE(file.find("<C>&#xE9;&lt;</C>"), std::string::npos);
    // The references read back as their UTF-8 form, so B and C end in a two-byte sequence where
    // the stored value had a single byte.
    EXPECT_EQ(LoadDump(dir.File("a.itemxml")), "I{A=\xC3\xA9t\xC3\xA9,B=caf\xC3\xA9,C=\xC3\xA9<}\n");
}

// Opens depth elements with the given tag text, puts x inside, then closes them with depth </a>
// tags; with the default tag, Nested(2) is <a><a>x</a></a>.
std::string Nested(int depth, const std::string& open = "<a>")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// The sections an item names nest as deeply as its "CategoryPath" says: a path of
// 100,000 parts reads, saves and reads again, with nothing walked by recursion.
TEST(HnodesXmlTest, AHundredThousandPartCategoryPathLoadsSavesAndReloads)
{
    constexpr int kParts = 100000;
    TempDir dir;
    std::string path;
    // Builds s0.s1.s2 and so on; only the first part has no leading dot.
    for (int i = 0; i < kParts; ++i)
        path += (i ? ".s" : "s") + std::to_string(i);
    // Item2 follows the deep item, so the check can see that the chain ends at the item and the
    // next element returns to the top level.
    ASSERT_TRUE(WriteFile(dir.File("deep.itemxml"), "<Root><ProgressBarItem><Name>Deep</Name><CategoryPath>" + path +
                                                        "</CategoryPath></ProgressBarItem><Item2><N>1</N></Item2>"
                                                        "</Root>"));
    // The chain of sections, then the item at its end; the second item at the top.
    const auto check = [&](const HNodeTreeT& tree) {
        // Walks down FirstChild links in a loop, so the check itself uses no recursion.
        const HNodeT* node = tree.Root()->FirstChild();
        for (int i = 0; i < kParts; ++i) {
            ASSERT_NE(node, nullptr) << i;
            ASSERT_EQ(node->GetString("Category", ""), "s" + std::to_string(i));
            ASSERT_EQ(node->GetString("TypeStr", ""), "Section");
            // Only the first section has a sibling, Item2, the root's last child; every deeper
            // section is an only child.
            ASSERT_EQ(node->Next(), i == 0 ? tree.Root()->LastChild() : nullptr);
            node = node->FirstChild();
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetString("Name", ""), "Deep");
        EXPECT_EQ(node->FirstChild(), nullptr);
        EXPECT_EQ(tree.Root()->LastChild()->GetString("TypeStr", ""), "Item2");
    };
    HNodeTreeT tree;
    ASSERT_TRUE(tree.LoadFromXmlFile(dir.File("deep.itemxml"))) << tree.GetLastErrorString(true);
    check(tree);
    ASSERT_TRUE(tree.SaveToXmlFile(dir.File("saved.itemxml")));
    // The save must rebuild the same 100,000-part path from the chain of sections.
    EXPECT_NE(ReadFile(dir.File("saved.itemxml")).find("<CategoryPath>" + path + "</CategoryPath>"), std::string::npos);
    HNodeTreeT again;
    ASSERT_TRUE(again.LoadFromXmlFile(dir.File("saved.itemxml"))) << again.GetLastErrorString(true);
    check(again);
}

TEST(HnodesXmlTest, DeepNestingIsRefusedBeforeParsing)
{
    TempDir dir;
    const std::string f = dir.File("deep.itemxml");
    const std::string tooDeep = "Document nested too deeply.";
    // 256 levels load and 257 fail, so the limit falls exactly between them. The scan steps past a
    // byte-order mark, quoted attribute values holding > or />, comments and CDATA. An unfinished
    // character reference does not hide the elements after it. Depth, not the number of elements,
    // is what counts.
    const struct {
        const char* name;
        std::string file;
        std::string description;  // empty: loads
    } cases[] = {
        {"deepest allowed", Nested(256), ""},
        {"one level more", Nested(257), tooDeep},
        {"crafted", Nested(200000), tooDeep},
        {"behind a byte-order mark", "\xEF\xBB\xBF" + Nested(300), tooDeep},
        {"with attributes", Nested(300, "<a b=\"&#x3E;/>\" c='>'>"), tooDeep},
        {"comments and CDATA do not nest",
         "<Root>" + std::string(5000, ' ') + "<!--<a><a>--><![CDATA[<a>]]><I><N>1</N></I></Root>", ""},
        {"a reference the scan cannot follow", "<Root><a>&#x" + Nested(300) + ";</a></Root>", tooDeep},
        {"many siblings",
         "<Root>" +
             [] {
                 // 5,000 items, each only three levels deep counting Root, so the element count is
                 // large but the depth stays small.
                 std::string s;
                 for (int i = 0; i < 5000; ++i)
                     s += "<I><N>1</N><E/></I>";
                 return s;
             }() +
             "</Root>",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(f, c.file));
        HNodeTreeT tree;
        // Loading succeeds exactly when no description is expected, and after a success the error
        // text is empty.
        EXPECT_EQ(tree.LoadFromXmlFile(f), c.description.empty());
        EXPECT_EQ(
            tree.GetLastErrorString(true),
            c.description.empty() ? "" : "File '" + f + "' could not be loaded by TinyXml lib - " + c.description);
    }
}

}  // namespace
