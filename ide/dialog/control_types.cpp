// The control-type table (control_types.h).
#include "ide/dialog/control_types.h"

#include <map>

#include "ide/dialog/som_calls.h"
#include "outside/zvoco30/zvoco30.h"
#include "outside/zvsomo10/zvsomo10.h"

namespace zsdo {

namespace {

constexpr int32_t kDefaultWidth = 1215, kDefaultHeight = 495;
constexpr int32_t kWrapperSize = 1200;
constexpr int32_t kButtonHeight = 375, kComboHeight = 315, kSpinWidth = 240;
constexpr uint32_t kFallbackBitmap = 9213;

// The shared tail of the stock GUIDs.
constexpr uint16_t kStockData2 = 0x2EED, kStockData3 = 0x1069;
constexpr uint8_t kStockData4[8] = {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7};

struct StockRow {
    const char *short_name;
    const char *class_name;
    uint32_t data1;
};
const StockRow kStockRows[] = {
    {"Frame", "ZorvaFrame", 0x291338B4},          {"Label", "ZorvaLabel", 0x291338B9},
    {"Text", "ZorvaTextBox", 0x291338C8},         {"Command", "ZorvaCommandButton", 0x291338A0},
    {"Image", "ZorvaImage", 0x291338AF},          {"Check", "ZorvaCheckBox", 0x291338A5},
    {"Option", "ZorvaOptionButton", 0x291338AA},  {"List", "ZorvaListBox", 0x291338BE},
    {"Combo", "ZorvaComboBox", 0x291338C3},       {"Spinner", "ZorvaSpinButton", 0x291338D7},
    {"Progress", "ZorvaProgressBar", 0x291338CD}, {"Slider", "ZorvaSlider", 0x291338D2},
};

ZsClassId StockGuid(uint32_t data1) {
    ZsClassId g{data1, kStockData2, kStockData3, {}};
    for (size_t i = 0; i < 8; ++i)
        g.data4[i] = kStockData4[i];
    return g;
}

uint16_t Key(const ZsClassId &g) { return static_cast<uint16_t>(g.data1 & 0xFFFF); }

std::map<uint16_t, ControlTypeHandle> &Registry() {
    static std::map<uint16_t, ControlTypeHandle> registry;
    return registry;
}

void Add(const ZsClassId &guid, const char *class_name, const char *short_name, int32_t width, int32_t height,
         bool stock) {
    auto entry = std::make_shared<ControlTypeEntry>();
    makeEntry(entry.get(), guid, class_name, short_name, width, height, stock);
    // Entering a key twice keeps the first entry.
    Registry().emplace(Key(guid), std::move(entry));
}

} // namespace

const ZsClassId kDialogClassGuid = StockGuid(0x29133415);

void makeEntry(ControlTypeEntry *e, const ZsClassId &guid, const char *class_name, const char *short_name,
               int32_t width, int32_t height, bool stock) {
    e->stock = stock;
    e->guid = guid;
    e->class_name = class_name ? class_name : "";
    e->short_name = short_name ? short_name : "";
    e->cls = ZSSOMFindClass(e->class_name.c_str());
    const std::string &n = e->class_name;
    e->width = width;
    e->height = height;
    if (n == "ZorvaCommandButton" || n == "ZorvaCheckBox" || n == "ZorvaOptionButton" || n == "ZorvaLabel") {
        e->height = kButtonHeight;
    } else if (n == "ZorvaComboBox") {
        e->height = kComboHeight;
    } else if (n == "ZorvaSpinButton") {
        e->width = kSpinWidth;
        e->height = kButtonHeight;
    }
}

void registerStockTypes() {
    for (const StockRow &r : kStockRows)
        Add(StockGuid(r.data1), r.class_name, r.short_name, kDefaultWidth, kDefaultHeight, true);
    Add(ZsClassId{}, "ZorvaWrapper", "Wrapper", kWrapperSize, kWrapperSize, true);
}

int32_t registerTypeByGuid(const ZsClassId &guid) {
    if (Registry().count(Key(guid)))
        return 1;
    SOMClass *cls = ZSSOMFindClassById(&guid);
    if (!cls)
        return 0;
    Add(guid, cls->name().c_str(), cls->name().c_str(), kDefaultWidth, kDefaultHeight, false);
    return 1;
}

ControlTypeHandle findControlType(const ZsClassId &guid) {
    auto it = Registry().find(Key(guid));
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<ControlTypeHandle> controlTypes() {
    std::vector<ControlTypeHandle> out;
    for (auto &[key, handle] : Registry())
        out.push_back(handle);
    return out;
}

void clearControlTypes() { Registry().clear(); }

ControlTypeIcon typeIcon(const ControlTypeEntry &entry) {
    ControlTypeIcon out;
    Environment *ev = SOM_CreateLocalEnvironment();
    if (entry.cls)
        SomCall(entry.cls, ev, "clsIcon", &out.icon);
    SOM_DestroyLocalEnvironment(ev);
    if (out.icon)
        return out;
    IApplication &app = IApplication::current();
    if (IResourceLibrary *library = app.resourceLibrary() ? app.resourceLibrary() : app.userResourceLibrary()) {
        try {
            out.bitmap = library->loadBitmap(kFallbackBitmap);
        } catch (const IException &) {
        }
    }
    return out;
}

} // namespace zsdo
