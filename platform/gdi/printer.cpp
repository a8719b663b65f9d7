// Printers: each page is drawn at the printer's resolution into an image
// like any other DC, and at the same time into the document's PDF file
// (cairo) as vector content (printer_page.cpp); EndPage ends the PDF page.
#include "platform/gdi/printer.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/byteio.h"
#include "platform/base/error.h"
#include "platform/gdi/metafile_private.h"
#include "platform/gdi/printer_private.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/profile.h"

using namespace kst::gdi;

namespace {

constexpr const char *kPdfDriver = "KSTPDF";
constexpr const char *kDefaultName = "PDF Printer";
constexpr const char *kDefaultPort = "PDF:";
constexpr int kDefaultDpi = 300;
// How many printouts of one name a directory takes ("Name (9999).pdf").
constexpr int kMaxPrintoutNumber = 10000;

struct Paper {
    int code;
    const char *name;
    int w, h; // 0.1 mm, portrait
};
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, "Letter", 2159, 2794},
    {DMPAPER_TABLOID, "Tabloid", 2794, 4318},
    {DMPAPER_LEGAL, "Legal", 2159, 3556},
    {DMPAPER_EXECUTIVE, "Executive", 1842, 2667},
    {DMPAPER_A3, "A3", 2970, 4200},
    {DMPAPER_A4, "A4", 2100, 2970},
    {DMPAPER_A5, "A5", 1480, 2100},
    {DMPAPER_B5, "B5 (JIS)", 1820, 2570},
    {DMPAPER_ENV_10, "Envelope #10", 1048, 2413},
};
constexpr int kMinExtent = 254, kMaxExtent = 5588; // custom sizes, 0.1 mm
constexpr const char *kUserPaperName = "User-defined size";

const Paper *FindPaper(int code) {
    for (const Paper &p : kPapers)
        if (p.code == code)
            return &p;
    return nullptr;
}

struct Printer {
    std::string name, driver, port;
};

// "driver,port[,...]" into its first two fields.
Printer Split(const std::string &name, const std::string &value) {
    Printer p;
    p.name = name;
    size_t c1 = value.find(',');
    p.driver = value.substr(0, c1);
    if (c1 != std::string::npos) {
        size_t c2 = value.find(',', c1 + 1);
        p.port = value.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    }
    auto trim = [](std::string &s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
    };
    trim(p.driver);
    trim(p.port);
    return p;
}

std::vector<Printer> Printers() {
    std::vector<Printer> list;
    std::vector<char> keys(4096);
    DWORD n = GetProfileStringA("devices", nullptr, "", keys.data(), static_cast<DWORD>(keys.size()));
    for (size_t at = 0; at < n && keys[at];) {
        std::string key(&keys[at]);
        at += key.size() + 1;
        char value[512] = {};
        GetProfileStringA("devices", key.c_str(), "", value, sizeof value);
        list.push_back(Split(key, value));
    }
    if (list.empty())
        list.push_back(Printer{kDefaultName, kPdfDriver, kDefaultPort});
    return list;
}

// The printer of a device name; the default printer for null or "".
bool FindPrinter(LPCSTR device, Printer *out) {
    std::vector<Printer> list = Printers();
    std::string want = device ? device : "";
    if (want.empty()) {
        char def[512] = {};
        GetProfileStringA("windows", "device", "", def, sizeof def);
        std::string d(def);
        want = d.substr(0, d.find(','));
        if (want.empty()) {
            *out = list.front();
            return true;
        }
    }
    for (const Printer &p : list)
        if (strcasecmp(p.name.c_str(), want.c_str()) == 0) {
            *out = p;
            return strcasecmp(p.driver.c_str(), kPdfDriver) == 0;
        }
    return false;
}

void Defaults(const Printer &p, DEVMODEA *m) {
    *m = DEVMODEA{};
    std::strncpy(reinterpret_cast<char *>(m->dmDeviceName), p.name.c_str(), CCHDEVICENAME - 1);
    m->dmSpecVersion = DM_SPECVERSION;
    m->dmSize = sizeof(DEVMODEA);
    m->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                  DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE;
    m->dmOrientation = DMORIENT_PORTRAIT;
    m->dmPaperSize = DMPAPER_LETTER;
    m->dmPaperWidth = 2159;
    m->dmPaperLength = 2794;
    m->dmScale = 100;
    m->dmCopies = 1;
    m->dmPrintQuality = kDefaultDpi;
    m->dmYResolution = kDefaultDpi;
    m->dmColor = DMCOLOR_COLOR;
    m->dmDuplex = DMDUP_SIMPLEX;
    m->dmCollate = DMCOLLATE_TRUE;
    std::strncpy(reinterpret_cast<char *>(m->dmFormName), "Letter", CCHFORMNAME - 1);
}

// The fields a caller's device mode sets, taken over where they are sound.
void Merge(const DEVMODEA &in, DEVMODEA *m) {
    if ((in.dmFields & DM_ORIENTATION) &&
        (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
        m->dmOrientation = in.dmOrientation;
    if ((in.dmFields & DM_PAPERSIZE) && FindPaper(in.dmPaperSize)) {
        const Paper *p = FindPaper(in.dmPaperSize);
        m->dmPaperSize = in.dmPaperSize;
        m->dmPaperWidth = static_cast<SHORT>(p->w);
        m->dmPaperLength = static_cast<SHORT>(p->h);
    }
    // Explicit width and length override the paper code, within the
    // device's limits; that makes a custom size.
    bool w = (in.dmFields & DM_PAPERWIDTH) && in.dmPaperWidth >= kMinExtent && in.dmPaperWidth <= kMaxExtent;
    bool l = (in.dmFields & DM_PAPERLENGTH) && in.dmPaperLength >= kMinExtent && in.dmPaperLength <= kMaxExtent;
    if (w || l || ((in.dmFields & DM_PAPERSIZE) && in.dmPaperSize == DMPAPER_USER)) {
        if (w)
            m->dmPaperWidth = in.dmPaperWidth;
        if (l)
            m->dmPaperLength = in.dmPaperLength;
        const Paper *p = FindPaper(m->dmPaperSize);
        if (!p || p->w != m->dmPaperWidth || p->h != m->dmPaperLength)
            m->dmPaperSize = DMPAPER_USER;
    }
    if ((in.dmFields & DM_SCALE) && in.dmScale >= 10 && in.dmScale <= 400)
        m->dmScale = in.dmScale;
    if ((in.dmFields & DM_COPIES) && in.dmCopies >= 1)
        m->dmCopies = in.dmCopies;
    if ((in.dmFields & DM_PRINTQUALITY) && in.dmPrintQuality >= 72 && in.dmPrintQuality <= 600) {
        m->dmPrintQuality = in.dmPrintQuality;
        m->dmYResolution = in.dmPrintQuality;
    }
    if ((in.dmFields & DM_COLOR) && (in.dmColor == DMCOLOR_COLOR || in.dmColor == DMCOLOR_MONOCHROME))
        m->dmColor = in.dmColor;
    if ((in.dmFields & DM_DUPLEX) && in.dmDuplex >= DMDUP_SIMPLEX && in.dmDuplex <= DMDUP_HORIZONTAL)
        m->dmDuplex = in.dmDuplex;
    if (in.dmFields & DM_COLLATE)
        m->dmCollate = in.dmCollate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    const Paper *p = FindPaper(m->dmPaperSize);
    std::memset(m->dmFormName, 0, CCHFORMNAME);
    std::strncpy(reinterpret_cast<char *>(m->dmFormName), p ? p->name : "Custom", CCHFORMNAME - 1);
}

std::shared_ptr<PrintJob> JobOf(HDC hdc, std::shared_ptr<Dc> *dc_out = nullptr) {
    auto dc = GetDc(hdc);
    if (!dc || dc->kind != DcKind::Printer || !dc->print)
        return nullptr;
    if (dc_out)
        *dc_out = dc;
    return dc->print;
}

// The document's name, with only characters safe in a file name.
std::string SafeDocumentName(const DOCINFOA &info) {
    std::string name;
    for (const char *s = info.lpszDocName ? info.lpszDocName : ""; *s && name.size() < 64; ++s) {
        unsigned char c = static_cast<unsigned char>(*s);
        name += (std::isalnum(c) || c == ' ' || c == '-' || c == '_') ? static_cast<char>(c) : '_';
    }
    return name.empty() ? std::string("Document") : name;
}

// Opens where a document goes: the caller's file, or the file the port
// names (both replaced, as asked), else a new file under the document's
// name in the port's directory, or, for a port such as "PDF:", in this
// user's own printout directory. A file made in a directory is created
// exclusively, never through a link and readable by this user alone, and
// never over an earlier printout. The open descriptor, or -1 with the last
// error set; *path gets the file's name.
int OpenOutputFile(const PrintJob &job, const DOCINFOA &info, std::string *path) {
    std::string out = info.lpszOutput ? info.lpszOutput : "";
    std::string port = job.port;
    if (out.empty() || out.back() == ':')
        out = (port.size() > 4 && strcasecmp(port.c_str() + port.size() - 4, ".pdf") == 0) ? port : std::string();
    if (!out.empty()) {
        *path = out;
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0)
            SetLastError(ERROR_PATH_NOT_FOUND);
        return fd;
    }
    std::string dir = (port.empty() || port.back() == ':') ? KstPrintoutDir() : port;
    if (dir.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return -1;
    }
    const std::string name = SafeDocumentName(info);
    for (int i = 1; i < kMaxPrintoutNumber; ++i) {
        *path = dir + "/" + name + (i == 1 ? std::string() : " (" + std::to_string(i) + ")") + ".pdf";
        int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd >= 0 ? fd : (SetLastError(ERROR_PATH_NOT_FOUND), -1);
    }
    SetLastError(ERROR_FILE_EXISTS);
    return -1;
}

cairo_status_t WriteToFile(void *closure, const unsigned char *data, unsigned int length) {
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(closure));
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return CAIRO_STATUS_WRITE_ERROR;
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

void CloseOutput(PrintJob &job) {
    if (job.fd >= 0)
        close(job.fd);
    job.fd = -1;
}

void Discard(PrintJob &job) {
    if (job.cr) {
        cairo_destroy(job.cr);
        job.cr = nullptr;
    }
    if (job.pdf) {
        cairo_surface_finish(job.pdf);
        cairo_surface_destroy(job.pdf);
        job.pdf = nullptr;
        CloseOutput(job);
        unlink(job.file.c_str());
    }
    job.in_page = false;
}

int NextJobId() {
    static int next = 0;
    return ++next;
}

} // namespace

PrintJob::~PrintJob() {
    Discard(*this); // a DC deleted in the middle of a document: the document is dropped
}

HDC kst::gdi::MakePrinterDc(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA *mode, bool info) {
    Printer p;
    // The driver may be left out or be the spooler's or the printer's own.
    bool driver_ok = !driver || !*driver || strcasecmp(driver, "WINSPOOL") == 0;
    if (!FindPrinter(device, &p) || (!driver_ok && strcasecmp(driver, p.driver.c_str()) != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto job = std::make_shared<PrintJob>();
    job->device = p.name;
    job->driver = p.driver;
    job->port = p.port;
    Defaults(p, &job->mode);
    if (mode)
        Merge(*mode, &job->mode);
    job->dpi = job->mode.dmPrintQuality;
    int w = job->mode.dmPaperWidth, h = job->mode.dmPaperLength;
    if (job->mode.dmOrientation == DMORIENT_LANDSCAPE)
        std::swap(w, h);
    job->page_w = static_cast<int>((static_cast<int64_t>(w) * job->dpi + 127) / 254);
    job->page_h = static_cast<int>((static_cast<int64_t>(h) * job->dpi + 127) / 254);
    auto dc = std::make_shared<Dc>();
    dc->kind = DcKind::Printer;
    dc->print = job;
    if (!info) {
        dc->surface = Surface::Create(job->page_w, job->page_h, false);
        if (!dc->surface) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    KST_GDI_LOCK;
    HDC h_dc = NewDc(dc);
    dc->dpi = job->dpi; // after the defaults, which take the display's
    return h_dc;
}

bool kst::gdi::DeviceCapsOf(const Dc &dc, int index, int *out) {
    if (dc.kind == DcKind::Metafile) {
        if (index != TECHNOLOGY)
            return false;
        *out = DT_METAFILE;
        return true;
    }
    if (!dc.print)
        return false;
    const PrintJob &j = *dc.print;
    switch (index) {
    case TECHNOLOGY:
        *out = DT_RASPRINTER;
        return true;
    case HORZRES:
    case PHYSICALWIDTH:
        *out = j.page_w;
        return true;
    case VERTRES:
    case PHYSICALHEIGHT:
        *out = j.page_h;
        return true;
    case HORZSIZE:
        *out = MulDiv(j.page_w, 254, j.dpi * 10);
        return true;
    case VERTSIZE:
        *out = MulDiv(j.page_h, 254, j.dpi * 10);
        return true;
    case LOGPIXELSX:
    case LOGPIXELSY:
        *out = j.dpi;
        return true;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
    case SCALINGFACTORX:
    case SCALINGFACTORY:
        *out = 0; // a PDF page has no unprintable border
        return true;
    case BITSPIXEL:
        *out = j.mode.dmColor == DMCOLOR_MONOCHROME ? 1 : 24;
        return true;
    case NUMCOLORS:
        *out = j.mode.dmColor == DMCOLOR_MONOCHROME ? 2 : -1;
        return true;
    case ASPECTX:
    case ASPECTY:
        *out = j.dpi;
        return true;
    case ASPECTXY:
        *out = MulDiv(j.dpi, 1414, 1000);
        return true;
    default:
        return false;
    }
}

INT StartDocA(HDC hdc, const DOCINFOA *info) {
    KST_GDI_LOCK;
    std::shared_ptr<Dc> dc;
    auto job = JobOf(hdc, &dc);
    if (!job || !dc->surface || !info) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    if (job->pdf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR; // one document at a time
    }
    std::string file;
    int fd = OpenOutputFile(*job, *info, &file);
    if (fd < 0)
        return SP_ERROR;
    double pw = job->page_w * 72.0 / job->dpi, ph = job->page_h * 72.0 / job->dpi;
    cairo_surface_t *pdf =
        cairo_pdf_surface_create_for_stream(WriteToFile, reinterpret_cast<void *>(static_cast<intptr_t>(fd)), pw, ph);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pdf);
        close(fd);
        unlink(file.c_str());
        SetLastError(ERROR_PATH_NOT_FOUND);
        return SP_ERROR;
    }
    job->pdf = pdf;
    job->fd = fd;
    job->file = file;
    job->job = NextJobId();
    return job->job;
}

INT StartPage(HDC hdc) {
    KST_GDI_LOCK;
    std::shared_ptr<Dc> dc;
    auto job = JobOf(hdc, &dc);
    if (!job || !job->pdf || job->in_page)
        return SP_ERROR;
    StartVectorPage(*job, *dc->surface);
    job->in_page = true;
    return 1;
}

INT EndPage(HDC hdc) {
    ABORTPROC proc = nullptr;
    {
        KST_GDI_LOCK;
        std::shared_ptr<Dc> dc;
        auto job = JobOf(hdc, &dc);
        if (!job || !job->pdf || !job->in_page)
            return SP_ERROR;
        cairo_status_t st = EndVectorPage(*job);
        job->in_page = false;
        if (st != CAIRO_STATUS_SUCCESS) {
            Discard(*job);
            return SP_OUTOFDISK;
        }
        proc = job->abort_proc;
    }
    // The abort procedure runs outside GDI's lock: it may pump messages and paint.
    if (proc && !proc(hdc, 0)) {
        AbortDoc(hdc);
        return SP_APPABORT;
    }
    return 1;
}

INT EndDoc(HDC hdc) {
    KST_GDI_LOCK;
    auto job = JobOf(hdc);
    if (!job || !job->pdf)
        return SP_ERROR;
    if (job->in_page)
        EndPage(hdc);
    if (!job->pdf)
        return SP_ERROR; // cancelled by the abort procedure
    cairo_surface_finish(job->pdf);
    cairo_status_t st = cairo_surface_status(job->pdf);
    cairo_surface_destroy(job->pdf);
    job->pdf = nullptr;
    if (close(job->fd) != 0 && st == CAIRO_STATUS_SUCCESS)
        st = CAIRO_STATUS_WRITE_ERROR;
    job->fd = -1;
    if (st != CAIRO_STATUS_SUCCESS) {
        unlink(job->file.c_str());
        return SP_OUTOFDISK;
    }
    return 1;
}

INT AbortDoc(HDC hdc) {
    KST_GDI_LOCK;
    auto job = JobOf(hdc);
    if (!job || !job->pdf)
        return SP_ERROR;
    Discard(*job);
    return 1;
}

INT SetAbortProc(HDC hdc, ABORTPROC proc) {
    KST_GDI_LOCK;
    auto job = JobOf(hdc);
    if (!job)
        return SP_ERROR;
    job->abort_proc = proc;
    return 1;
}

INT Escape(HDC hdc, INT escape, INT in_size, LPCSTR in, LPVOID out) {
    if (in_size < 0 || (in_size && !in))
        return -1;
    if (MetaOf(hdc)) {
        if (in_size > 0x7FFF)
            return -1;
        std::vector<uint8_t> p;
        kst::ByteWriter w(&p);
        w.U16(static_cast<uint16_t>(escape));
        w.U16(static_cast<uint16_t>(in_size));
        w.Bytes(in, static_cast<size_t>(in_size));
        return MetaRecordBytes(hdc, META_ESCAPE, p) ? 1 : -1;
    }
    std::shared_ptr<PrintJob> job;
    {
        KST_GDI_LOCK;
        job = JobOf(hdc);
    }
    if (!job)
        return 0;
    auto read_int = [&]() -> int32_t {
        uint8_t b[4] = {};
        std::memcpy(b, in, static_cast<size_t>(std::min(in_size, 4)));
        return in_size >= 4 ? static_cast<int32_t>(kst::LoadLE32(b)) : static_cast<int16_t>(kst::LoadLE16(b));
    };
    switch (escape) {
    case QUERYESCSUPPORT: {
        if (in_size < 2)
            return 0;
        int32_t q = read_int();
        return q == NEWFRAME || q == ABORTDOC || q == QUERYESCSUPPORT || q == SETABORTPROC || q == STARTDOC ||
                       q == ENDDOC || q == GETPHYSPAGESIZE || q == GETPRINTINGOFFSET || q == SETCOPYCOUNT
                   ? 1
                   : 0;
    }
    case NEWFRAME: {
        INT r = EndPage(hdc);
        return r > 0 ? StartPage(hdc) : r;
    }
    case ABORTDOC:
        return AbortDoc(hdc);
    case STARTDOC: {
        std::string name(in ? in : "", static_cast<size_t>(in_size));
        name = name.c_str();
        DOCINFOA di{static_cast<INT>(sizeof(DOCINFOA)), name.c_str(), nullptr, nullptr, 0};
        INT r = StartDocA(hdc, &di);
        return r > 0 ? StartPage(hdc) : r;
    }
    case ENDDOC:
        return EndDoc(hdc);
    case SETABORTPROC:
        return 1; // the procedure is given through SetAbortProc
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET: {
        if (!out)
            return 0;
        POINT pt{0, 0};
        if (escape == GETPHYSPAGESIZE)
            pt = POINT{job->page_w, job->page_h};
        std::memcpy(out, &pt, sizeof pt);
        return 1;
    }
    case SETCOPYCOUNT: {
        // The file holds one copy; callers print the others themselves.
        if (out) {
            int32_t one = 1;
            std::memcpy(out, &one, sizeof one);
        }
        return 1;
    }
    default:
        return 0;
    }
}

INT DeviceCapabilitiesA(LPCSTR device, LPCSTR, WORD cap, LPSTR out, const DEVMODEA *mode) {
    Printer p;
    if (!FindPrinter(device, &p)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    DEVMODEA m;
    Defaults(p, &m);
    if (mode)
        Merge(*mode, &m);
    constexpr int n = static_cast<int>(sizeof kPapers / sizeof kPapers[0]);
    auto put = [&](const void *data, size_t bytes, size_t at) {
        if (out)
            std::memcpy(out + at, data, bytes);
    };
    switch (cap) {
    case DC_FIELDS:
        return static_cast<INT>(m.dmFields);
    // The lists end with the user-defined size (code 256), whose size is
    // the largest the printer takes.
    case DC_PAPERS:
        for (int i = 0; i <= n; ++i) {
            WORD code = static_cast<WORD>(i < n ? kPapers[i].code : DMPAPER_USER);
            put(&code, sizeof code, static_cast<size_t>(i) * sizeof code);
        }
        return n + 1;
    case DC_PAPERSIZE:
        for (int i = 0; i <= n; ++i) {
            POINT pt = i < n ? POINT{kPapers[i].w, kPapers[i].h} : POINT{kMaxExtent, kMaxExtent};
            put(&pt, sizeof pt, static_cast<size_t>(i) * sizeof pt);
        }
        return n + 1;
    case DC_PAPERNAMES:
        for (int i = 0; i <= n; ++i) {
            char name[64] = {};
            std::strncpy(name, i < n ? kPapers[i].name : kUserPaperName, sizeof name - 1);
            put(name, sizeof name, static_cast<size_t>(i) * sizeof name);
        }
        return n + 1;
    case DC_MINEXTENT:
    case DC_MAXEXTENT: {
        int v = cap == DC_MINEXTENT ? kMinExtent : kMaxExtent;
        return MAKELONG(v, v);
    }
    case DC_BINS:
    case DC_BINNAMES:
        return 0;
    case DC_DUPLEX:
    case DC_COLORDEVICE:
    case DC_COLLATE:
        return 1;
    case DC_ORIENTATION:
        return 90;
    case DC_COPIES:
        return 1;
    case DC_SIZE:
        return static_cast<INT>(sizeof(DEVMODEA));
    case DC_EXTRA:
        return 0;
    case DC_VERSION:
        return DM_SPECVERSION;
    case DC_DRIVER:
        return 0x0100;
    case DC_TRUETYPE:
        return 1; // outline fonts are drawn as graphics
    case DC_ENUMRESOLUTIONS: {
        const LONG res[] = {150, 150, 300, 300, 600, 600};
        put(res, sizeof res, 0);
        return 3;
    }
    default:
        return -1;
    }
}

BOOL KstPrinterDefaults(LPCSTR device, DEVMODEA *mode) {
    Printer p;
    if (!mode || !FindPrinter(device, &p)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Defaults(p, mode);
    return TRUE;
}
