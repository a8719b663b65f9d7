// The end-to-end test's document (tests/data/stored, its README): the
// dialog "Dialog1" made through the editor's model and saved by the editor
// into stored objects, written with a form button whose Click shows it into
// a copy of a form document. Runs only when asked to write the fixture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ide/dialog/control_types.h"
#include "ide/dialog/som_calls.h"
#include "ide/dialog/tests/dialog_fixture.h"
#include "platform/kernel/file.h"
#include "platform/kernel/module.h"
#include "platform/ole/storage.h"
#include "platform/testkit/testkit.h"

using namespace dialog_test;
using namespace zsdo;

namespace {

const ZsClassId kFixtureTextBox = {0x291338C8, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};
const ZsClassId kFixtureCommand = {0x291338A0, 0x2EED, 0x1069, {0xBF, 0x5D, 0x00, 0xDD, 0x01, 0x11, 0x86, 0xB7}};

constexpr char kButtonScript[] = "Sub Click(x As Long, y As Long, keys As Long)\n    Dialog1.Show 1\nEnd Sub\n";
constexpr char kDialogModule[] = "Sub OK_Click()\r\n"
                                 "    CurrentApplication.ActiveView.Body.Last~ Name.Text = Dialog1.Text1.Text\r\n"
                                 "    Dialog1.Close\r\n"
                                 "End Sub\r\n";

std::u16string Element(const char *name) { return U(name); }

void Call(EditorInstance *e, SOMObject *o, const char *method, std::initializer_list<int32_t> values) {
    int32_t v[4] = {};
    size_t n = 0;
    for (int32_t x : values)
        v[n++] = x;
    if (n == 4)
        SomCall(o, e->environment, method, nullptr,
                {{tk_long, &v[0]}, {tk_long, &v[1]}, {tk_long, &v[2]}, {tk_long, &v[3]}});
    else
        SomCall(o, e->environment, method, nullptr, {{tk_long, &v[0]}});
}

void Text(EditorInstance *e, SOMObject *o, const char *method, const char *text) {
    SomCall(o, e->environment, method, nullptr, {{tk_string, &text}});
}

bool WriteStream(IStorage *storage, const char *name, const std::string &bytes) {
    IStream *stream = nullptr;
    const std::u16string element = Element(name);
    if (FAILED(storage->CreateStream(reinterpret_cast<const OLECHAR *>(element.c_str()),
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)))
        return false;
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    stream->Release();
    return SUCCEEDED(hr) && written == bytes.size();
}

IStorage *OpenStorage(IStorage *parent, const char *name) {
    IStorage *out = nullptr;
    const std::u16string element = Element(name);
    parent->OpenStorage(reinterpret_cast<const OLECHAR *>(element.c_str()), nullptr,
                        STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &out);
    return out;
}

TEST(StoredFixture, WritesTheEndToEndDocument) {
    const char *out_dir = std::getenv("KST_DIALOG_WRITE_STORED_FIXTURE");
    const char *base = std::getenv("KST_DIALOG_FIXTURE_BASE");
    if (!out_dir || !base)
        GTEST_SKIP() << "writes the fixture only when asked";
    for (const char *f : {"zvscto31.so", "zsco31en.res"}) {
        if (GetFileAttributesA((testkit::ProgramDir() + "/" + f).c_str()) == INVALID_FILE_ATTRIBUTES)
            testkit::CopyFromBuild(f);
    }
    HMODULE controls = LoadLibraryA("ZVSCTO31.DLL");
    ASSERT_NE(controls, HMODULE());
    using InitFn = SOMClass *(*)(int32_t, int32_t, const char *);
    if (auto init = reinterpret_cast<InitFn>(GetProcAddress(controls, "SOMInitModule")))
        init(1, 0, nullptr);
    FakeIde ide;
    EditorInstance *e = Connect(ide, IDE_CONNECT_LOAD_CONTROLS);
    ASSERT_NE(e, nullptr);
    int doc = 0;
    ASSERT_EQ(EditorOps(e)->openDocument(e, &doc), IDE_OK);
    DocumentContext *d = findDocument(e, &doc);
    ASSERT_NE(d, nullptr);

    DialogItem *dialog = createDialog(d, kNoId, U("Dialog1"));
    ASSERT_NE(dialog, nullptr);
    Text(e, dialog->somObject(), "_set_Caption", "Enter a name");
    Call(e, dialog->somObject(), "_set_Width", {4800});
    Call(e, dialog->somObject(), "_set_Height", {2400});
    ControlItem *text = dialog->createMember(kNoId, U("Text1"), kFixtureTextBox);
    ControlItem *ok = dialog->createMember(kNoId, U("OK"), kFixtureCommand);
    ASSERT_TRUE(text && ok && text->somObject() && ok->somObject());
    Call(e, text->somObject(), "Move", {300, 1200, 3600, 420});
    Call(e, ok->somObject(), "Move", {300, 300, 1500, 450});
    Text(e, ok->somObject(), "_set_Caption", "OK");
    setItemBlock(dialog->companion(), 0,
                 std::vector<uint8_t>(kDialogModule, kDialogModule + std::strlen(kDialogModule)));
    dialog->markChanged();
    ASSERT_EQ(EditorOps(e)->save(e, &doc, 1), IDE_OK);
    ASSERT_TRUE(ide.stored.count(0) && ide.stored.count(dialog->id()));

    const std::filesystem::path target = std::filesystem::path(out_dir) / "stored.ksr";
    std::filesystem::copy_file(base, target, std::filesystem::copy_options::overwrite_existing);
    const std::u16string path = U(target.string().c_str());
    IStorage *root = nullptr;
    ASSERT_TRUE(SUCCEEDED(StgOpenStorage(reinterpret_cast<const OLECHAR *>(path.c_str()), nullptr,
                                         STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root)));
    IStorage *script = OpenStorage(root, "SCRIPT");
    ASSERT_NE(script, nullptr);
    // The stored objects lie beside the Globals object's streams.
    EXPECT_TRUE(WriteStream(script, "A007KstrGlobObj897.d0", ide.stored[0]));
    EXPECT_TRUE(
        WriteStream(script, ("A007KstrGlobObj897.d" + std::to_string(dialog->id())).c_str(), ide.stored[dialog->id()]));
    IStorage *document = OpenStorage(script, "KestraneDoc");
    IStorage *form = document ? OpenStorage(document, "Form 1") : nullptr;
    IStorage *body = form ? OpenStorage(form, "Body") : nullptr;
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(WriteStream(body, "ObjButton.s", kButtonScript));
    for (IStorage *s : {body, form, document, script}) {
        s->Commit(STGC_DEFAULT);
        s->Release();
    }
    root->Commit(STGC_DEFAULT);
    root->Release();
    EditorOps(e)->disconnect(e);
}

std::string ReadElement(IStorage *storage, const char *name) {
    IStream *stream = nullptr;
    const std::u16string element = Element(name);
    if (FAILED(storage->OpenStream(reinterpret_cast<const OLECHAR *>(element.c_str()), nullptr,
                                   STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return std::string();
    std::string out;
    char buffer[4096];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read)
        out.append(buffer, read);
    stream->Release();
    return out;
}

// The end-to-end document's dialog reads back whole through the editor.
TEST(StoredFixture, TheEndToEndDocumentsDialogReadsBack) {
    const std::string path = std::string(KST_DIALOG_DATA) + "/stored/stored.ksr";
    const std::u16string wide = U(path.c_str());
    IStorage *root = nullptr;
    ASSERT_TRUE(SUCCEEDED(StgOpenStorage(reinterpret_cast<const OLECHAR *>(wide.c_str()), nullptr,
                                         STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root)));
    IStorage *script = nullptr;
    const std::u16string name = Element("SCRIPT");
    ASSERT_TRUE(SUCCEEDED(root->OpenStorage(reinterpret_cast<const OLECHAR *>(name.c_str()), nullptr,
                                            STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &script)));
    for (const char *f : {"zvscto31.so", "zsco31en.res"}) {
        if (GetFileAttributesA((testkit::ProgramDir() + "/" + f).c_str()) == INVALID_FILE_ATTRIBUTES)
            testkit::CopyFromBuild(f);
    }
    HMODULE controls = LoadLibraryA("ZVSCTO31.DLL");
    ASSERT_NE(controls, HMODULE());
    using InitFn = SOMClass *(*)(int32_t, int32_t, const char *);
    if (auto init = reinterpret_cast<InitFn>(GetProcAddress(controls, "SOMInitModule")))
        init(1, 0, nullptr);
    FakeIde ide;
    ide.stored[0] = ReadElement(script, "A007KstrGlobObj897.d0");
    ide.stored[1] = ReadElement(script, "A007KstrGlobObj897.d1");
    script->Release();
    root->Release();
    EditorInstance *e = Connect(ide, IDE_CONNECT_LOAD_CONTROLS);
    ASSERT_NE(e, nullptr);
    int doc = 0;
    ASSERT_EQ(EditorOps(e)->openDocument(e, &doc), IDE_OK);
    DocumentContext *d = findDocument(e, &doc);
    ASSERT_EQ(countDialogs(d), 1u);
    EXPECT_EQ(reloadDialog(d->first_dialog), kRecordOk);
    char *caption = nullptr;
    SomCall(d->first_dialog->somObject(), e->environment, "_get_Caption", &caption);
    EXPECT_STREQ(caption ? caption : "", "Enter a name");
    EXPECT_EQ(dialogControls(d->first_dialog).size(), 2u);
    EditorOps(e)->disconnect(e);
}

} // namespace
