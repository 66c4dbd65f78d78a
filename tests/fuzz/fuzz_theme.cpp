// Reads arbitrary bytes as a theme file and applies it to two bars, one of each gauge
// kind, in one bar area, then paints the area. It must never crash or hang; only
// published properties may change (no property is created, no object renamed), every
// control keeps its size within the layout bounds, and every failure text is one of
// the theme's messages. The bars are built once: before each input every published
// property they reach is set back to the value it had when they were new.

#include "../app/bars/KSbarRecorder.h"
#include "KSbar_gauges.h"
#include "PublishedProperty.h"
#include "TFlowPanel.h"
#include "Tfieldfile.h"

#include <QApplication>
#include <QImage>
#include <QMetaProperty>
#include <QRegion>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Saved {
    QObject* object;
    QMetaProperty property;
    QVariant value;
};

void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// Every published value reachable from the object, sub-objects included, in the order
// the walk would set them back.
void Collect(QObject* object, std::set<QObject*>& seen, std::vector<QObject*>& objects, std::vector<Saved>& values)
{
    if (!object || !seen.insert(object).second)
        return;
    objects.push_back(object);
    for (const std::string& name : PublishedPropertyNames(object)) {
        if (PublishedPropertyKind(object, name) == TPublishedKind::Object) {
            Collect(GetPublishedObject(object, name), seen, objects, values);
            continue;
        }
        const QMetaObject* meta = object->metaObject();
        const QMetaProperty property = meta->property(meta->indexOfProperty(name.c_str()));
        values.push_back({object, property, property.read(object)});
    }
}

struct Bars {
    kestrune_test::KSbarRecorder host;
    kestrune_test::ItemFixture item;
    QWidget window;  // the main window holding the bar area
    TFlowPanel area{&window};
    std::vector<std::unique_ptr<KSbar>> bars;
    std::vector<QObject*> objects;
    std::vector<Saved> values;
    std::vector<int> gaugeHeights;
    std::vector<QString> reports;

    Bars()
    {
        area.SetBevelOuter(TPanel::bvNone);
        window.resize(320, 120);
        area.SetBounds(0, 0, 320, 120);
        KSbarBuildParams params;
        params.parent = &area;
        params.spacingHorz = 2;
        params.spacingVert = 2;
        params.reportThemeFailure = [this](const QString& text) { reports.push_back(text); };
        bars.push_back(std::make_unique<KSbar_AdvProgressBar>(item.item, &host, false, params));
        params.captionPosition = 1;
        bars.push_back(std::make_unique<KSbar_AdvSmoothProgressBar>(item.item, &host, false, params));
        std::set<QObject*> seen;
        for (const auto& bar : bars) {
            bar->SetRange(0, 100, QStringLiteral("%"));
            bar->SetPositionAndText(40, QStringLiteral("%"));
            bar->SetWidths(300, false);
            Collect(bar->GetGaugeControl(), seen, objects, values);
            Collect(bar->CaptionLabel, seen, objects, values);
            Collect(bar->Panel, seen, objects, values);
            gaugeHeights.push_back(bar->GaugeHeight);
        }
        Collect(&area, seen, objects, values);
    }

    void Reset()
    {
        for (const Saved& saved : values) {
            if (saved.property.read(saved.object) != saved.value)
                saved.property.write(saved.object, saved.value);
        }
        for (size_t i = 0; i < bars.size(); ++i)
            bars[i]->GaugeHeight = gaugeHeights[i];
        reports.clear();
        // Every input starts from the same bars, or a finding would not replay.
        for (const Saved& saved : values) {
            if (saved.property.read(saved.object) != saved.value)
                Fail(std::string("could not set back ") + saved.property.name() + " of " +
                     saved.object->metaObject()->className());
        }
    }

    void Check()
    {
        for (QObject* object : objects) {
            if (!object->dynamicPropertyNames().isEmpty() || !object->objectName().isEmpty())
                Fail("a theme reached past the published properties of " +
                     std::string(object->metaObject()->className()));
            if (auto* control = qobject_cast<TControl*>(object)) {
                if (control->Width() < 0 || control->Width() > kControlMaxExtent || control->Height() < 0 ||
                    control->Height() > kControlMaxExtent)
                    Fail("a control's size left the layout bounds");
            }
        }
        for (const auto& bar : bars) {
            if (bar->GaugeHeight < 0 || bar->GaugeHeight > kControlMaxExtent)
                Fail("the gauge height left the layout bounds");
        }
        for (const QString& report : reports) {
            if (!report.startsWith(QLatin1String("Attn; FAILED trying to ")))
                Fail("an unknown failure text: " + report.toStdString());
        }
    }
};

Bars* TheBars()
{
    static Bars* bars = new Bars;
    return bars;
}

void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        Fail(message.toStdString());
}

}  // namespace

// Font matching keeps results inside the font configuration library that it never
// frees; the program's own allocations are still checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(Quiet);
    static int argc = 1;
    static char name[] = "fuzz_theme";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    TheBars();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bars& bars = *TheBars();
    bars.Reset();
    TFieldFile theme;
    theme.ReadRecords(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& bar : bars.bars)
        bar->ApplyTheme(bar->GetGaugeControl(), &theme);
    bars.Check();
    // The part of the area a screen would show: the bounds keep a huge theme cheap.
    QImage image(320, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    bars.area.render(&image, QPoint(), QRegion(0, 0, 320, 120));
    return 0;
}
