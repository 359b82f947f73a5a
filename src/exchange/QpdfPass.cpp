/*
 * Finishes a PDF in a second pass with qpdf: finishPdf loads the painted pages, then adds document
 * information, optional PDF/A metadata, the outline, embedded files, rewritten links and page
 * thumbnails, and writes everything through a pipeline into a QSaveFile. The helpers each edit the
 * loaded QPDF in place; embedFiles must run before resolveLinks because its file specifications
 * are the targets of attachment marks. Attachment contents and thumbnails come from callbacks that
 * qpdf runs only inside writer.write(), so their failures arrive as exceptions, which finishPdf
 * catches and answers by cancelling the save file instead of replacing the target.
 */
#include "exchange/QpdfPass.h"

#include "attachments/AttachStore.h"
#include "exchange/PdfNotePages.h"
#include "exchange/PdfOutline.h"
#include "exchange/PdfThumbnails.h"
#include "store/DayCount.h"

#include <QDateTime>
#include <QIODevice>
#include <QSaveFile>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <stdexcept>
#include <vector>

namespace kv::exchange {

namespace {

// qpdf takes names, strings and file names as UTF-8 bytes in std::string.
std::string utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// qpdf's output into a file that replaces the target only when committed.
class DevicePipeline : public Pipeline {
public:
    // The name is only qpdf's label; there is no next pipeline because the bytes go straight to
    // the device.
    explicit DevicePipeline(QIODevice& device) : Pipeline("kelvora output", nullptr), m_device(device) {}
    void write(unsigned char const* data, size_t length) override {
        // Pipeline::write returns nothing, so a short write throws; qpdf stops writing and
        // finishPdf turns the exception into an error.
        if (m_device.write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
            throw std::runtime_error(m_device.errorString().toStdString());
    }
    // Nothing to flush here; the save file is committed by finishPdf after write() returns.
    void finish() override {}

private:
    QIODevice& m_device;
};

// An attachment's content read block by block straight into qpdf's pipeline.
class PipelineDevice : public QIODevice {
public:
    // Opened at construction so the attachment store can write to it at once; reading always
    // fails.
    explicit PipelineDevice(Pipeline& pipeline) : m_pipeline(pipeline) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        // Every block is forwarded whole, so the full length is always reported as written.
        m_pipeline.write(reinterpret_cast<const unsigned char*>(data), size_t(length));
        return length;
    }

private:
    Pipeline& m_pipeline;
};

// "D:YYYYMMDDHHmmSS+00'00'".
std::string pdfDate(const QDateTime& time) {
    // The time is converted to UTC first, which makes the fixed +00'00' offset correct; the quoted
    // parts are literal text in the Qt format.
    return utf8(time.toUTC().toString(QStringLiteral("'D:'yyyyMMddHHmmss'+00''00'''")));
}

QPDFObjectHandle pageDestination(QPDFObjectHandle page) {
    // The destination [page /XYZ null null null] opens the page and keeps the viewer's current
    // position and zoom.
    auto dest = QPDFObjectHandle::newArray();
    dest.appendItem(page);
    dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
    dest.appendItem(QPDFObjectHandle::newNull());
    dest.appendItem(QPDFObjectHandle::newNull());
    dest.appendItem(QPDFObjectHandle::newNull());
    return dest;
}

void writeInfo(QPDF& pdf, const PdfDocumentInfo& info, const std::string& created) {
    auto dict = QPDFObjectHandle::newDictionary();
    // Empty fields are left out rather than written as empty strings.
    const auto put = [&dict](const char* key, const QString& value) {
        if (!value.isEmpty())
            dict.replaceKey(key, QPDFObjectHandle::newUnicodeString(utf8(value)));
    };
    put("/Title", info.title);
    put("/Author", info.author);
    put("/Subject", info.subject);
    put("/Keywords", info.keywords);
    put("/Producer", info.producer);
    put("/Creator", QStringLiteral("Kelvora"));
    // Creation and modification get the same stamp, because the whole file is written at this
    // moment.
    dict.replaceKey("/CreationDate", QPDFObjectHandle::newString(created));
    dict.replaceKey("/ModDate", QPDFObjectHandle::newString(created));
    // Replaces any info dictionary the page writer left in the trailer.
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(dict));
}

void writeOutline(QPDF& pdf, const PdfOutline& outline, const std::vector<QPDFPageObjectHelper>& pages) {
    const auto& entries = outline.entries();
    const int count = int(entries.size());
    auto root = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    std::vector<QPDFObjectHandle> items;
    items.reserve(size_t(count));
    // There is one list of children per entry plus a last slot for the top level; filling them in
    // entry order keeps siblings in the order they were added.
    std::vector<std::vector<int>> children(size_t(count) + 1);  // the last: the top level
    for (int i = 0; i < count; ++i) {
        auto item = QPDFObjectHandle::newDictionary();
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(utf8(entries[i].title)));
        const int page = entries[i].firstPage;
        // An entry without a page, or with a page past the end of the output, gets no destination
        // and does nothing when clicked.
        if (page >= 0 && size_t(page) < pages.size())
            item.replaceKey("/Dest", pageDestination(QPDFPageObjectHelper(pages[size_t(page)]).getObjectHandle()));
        items.push_back(pdf.makeIndirectObject(item));
        children[entries[i].parent < 0 ? size_t(count) : size_t(entries[i].parent)].push_back(i);
    }
    // Every entry is open: its count is the number of entries below it. Entries come in tree
    // order, so children are counted before their parent when walking backwards.
    std::vector<int> below(size_t(count), 0);
    // Example: entries 0 (top), 1 (child of 0) and 2 (child of 1); walking back, below[1] becomes
    // 0+1=1, then below[0] becomes 1+1=2.
    for (int i = count - 1; i >= 0; --i)
        if (entries[i].parent >= 0)
            below[size_t(entries[i].parent)] += below[size_t(i)] + 1;
    // The slot past the last entry is the top level, and its owner is the outline root.
    for (size_t parent = 0; parent <= size_t(count); ++parent) {
        const auto& kids = children[parent];
        if (kids.empty())
            continue;
        QPDFObjectHandle owner = parent == size_t(count) ? root : items[parent];
        owner.replaceKey("/First", items[size_t(kids.front())]);
        owner.replaceKey("/Last", items[size_t(kids.back())]);
        // The root counts every entry, because all of them are open; an item counts all of its
        // descendants.
        owner.replaceKey("/Count", QPDFObjectHandle::newInteger(parent == size_t(count) ? count : below[parent]));
        for (size_t k = 0; k < kids.size(); ++k) {
            auto item = items[size_t(kids[k])];
            // Each child points to its owner and to its neighbours; the first child has no /Prev
            // and the last has no /Next.
            item.replaceKey("/Parent", owner);
            if (k > 0)
                item.replaceKey("/Prev", items[size_t(kids[k - 1])]);
            if (k + 1 < kids.size())
                item.replaceKey("/Next", items[size_t(kids[k + 1])]);
        }
    }
    pdf.getRoot().replaceKey("/Outlines", root);
    // Makes the viewer open with the outline panel shown.
    pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
}

// Embeds the files; answers the file specification of each attachment id.
QHash<qint64, QPDFObjectHandle> embedFiles(QPDF& pdf, const PdfFinishing& f) {
    // An empty result means resolveLinks drops every attachment mark.
    QHash<qint64, QPDFObjectHandle> specs;
    if (f.files.isEmpty() || !f.knowledgeBase)
        return specs;
    QPDFEmbeddedFileDocumentHelper embedded(pdf);
    QSet<QString> keys;
    KnowledgeBase* kb = f.knowledgeBase;
    for (const PdfEmbeddedFile& file : f.files) {
        QString key = file.name;
        // Duplicate names become "name (2)", "name (3)" and so on, skipping any that are already
        // taken, because the embedded-file names must be unique keys.
        for (int k = 2; keys.contains(key); ++k)
            key = QStringLiteral("%1 (%2)").arg(file.name).arg(k);
        keys.insert(key);
        const qint64 id = file.attachId;
        // The callback runs only when qpdf writes this stream and reads the attachment through
        // AttachStore straight into qpdf's pipeline, so the knowledge base must stay alive until
        // finishPdf returns; a read error throws and ends the whole write.
        auto stream = QPDFEFStreamObjectHelper::createEFStream(pdf, [kb, id](Pipeline* pipeline) {
            PipelineDevice device(*pipeline);
            AttachStore store(*kb);
            if (Status read = store.ReadAttachData(id, device); !read)
                throw std::runtime_error(utf8(read.error().message));
            pipeline->finish();
        });
        // A day count of 0 means the date is unknown, so no modification date is set.
        if (file.modified > 0)
            stream.setModDate(pdfDate(fromDayCount(file.modified)));
        auto spec = QPDFFileSpecObjectHelper::createFileSpec(pdf, utf8(key), stream);
        embedded.replaceEmbeddedFile(utf8(key), spec);
        specs.insert(id, spec.getObjectHandle());
    }
    return specs;
}

// The marks left by the page painter become jumps to notes' first pages and openings of
// embedded files; a mark whose target is not in the file stops being a link.
void resolveLinks(QPDF& pdf, const std::vector<QPDFPageObjectHelper>& pages, const PdfFinishing& f,
                  const QHash<qint64, QPDFObjectHandle>& specs) {
    // A single empty appearance stream is made at the first attachment link and reused for all
    // later ones.
    QPDFObjectHandle emptyLook;
    for (QPDFPageObjectHelper page : pages) {
        QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
        if (!annots.isArray())
            continue;
        // Walks the array backwards so that erasing item i does not shift the items still to be
        // visited.
        for (int i = annots.getArrayNItems() - 1; i >= 0; --i) {
            QPDFObjectHandle annot = annots.getArrayItem(i);
            if (!annot.isDictionary() || !annot.getKey("/Subtype").isNameAndEquals("/Link"))
                continue;
            QPDFObjectHandle action = annot.getKey("/A");
            // Only URI links can carry a mark; every other link is left as it is.
            if (!action.isDictionary() || !action.getKey("/URI").isString())
                continue;
            const QString uri = QString::fromStdString(action.getKey("/URI").getUTF8Value());
            if (const auto note = idOfLinkMark(uri, kNoteLinkMark)) {
                const auto first = f.noteFirstPage.constFind(*note);
                // A note that was not exported, or whose page lies past the end of the output,
                // loses its link annotation while its painted text stays.
                if (first == f.noteFirstPage.cend() || size_t(*first) >= pages.size()) {
                    annots.eraseItem(i);
                    continue;
                }
                // The URI action is replaced by a destination, so the link jumps inside the
                // document.
                annot.removeKey("/A");
                annot.replaceKey("/Dest",
                                 pageDestination(QPDFPageObjectHelper(pages[size_t(*first)]).getObjectHandle()));
            } else if (const auto attach = idOfLinkMark(uri, kAttachLinkMark)) {
                const auto spec = specs.constFind(*attach);
                if (spec == specs.cend()) {
                    annots.eraseItem(i);
                    continue;
                }
                // A file attachment annotation over the link's text opens the embedded file;
                // an empty appearance keeps the text as it was painted.
                if (!emptyLook.isInitialized()) {
                    emptyLook = QPDFObjectHandle::newStream(&pdf, std::string());
                    QPDFObjectHandle dict = emptyLook.getDict();
                    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
                    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
                    // A 1x1 form with no drawing operators paints nothing.
                    dict.replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 1 1]"));
                }
                annot.removeKey("/A");
                // The link's border is dropped along with its action before the annotation becomes
                // a file attachment.
                annot.removeKey("/Border");
                annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/FileAttachment"));
                QPDFObjectHandle fileSpec = *spec;
                annot.replaceKey("/FS", fileSpec);
                // The annotation's text is the embedded file's Unicode name, taken from the spec.
                annot.replaceKey("/Contents", fileSpec.getKey("/UF"));
                annot.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", emptyLook}}));
            }
        }
    }
}

// Each page gets its thumbnail, read from the thumbnail file only while the PDF is written.
void attachThumbnails(QPDF& pdf, const std::vector<QPDFPageObjectHelper>& pages, const PdfThumbnails& thumbnails) {
    const auto& entries = thumbnails.entries();
    // Stops at the shorter of the two lists, so pages beyond the last thumbnail get none.
    for (size_t i = 0; i < pages.size() && i < size_t(entries.size()); ++i) {
        const PdfThumbnails::Entry entry = entries[qsizetype(i)];
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
        // The callback keeps a pointer to the thumbnail store, which must outlive writer.write(),
        // and its own copy of the entry.
        const PdfThumbnails* source = &thumbnails;
        // Marking the data /FlateDecode stores the zlib bytes as they are; the reader decodes
        // them.
        stream.replaceStreamData(
            [source, entry](Pipeline* pipeline) {
                // Each call opens its own QFile, so only one thumbnail's bytes are in memory
                // during the write.
                auto bytes = source->read(entry);
                if (!bytes)
                    throw std::runtime_error(utf8(bytes.error().message));
                pipeline->write(reinterpret_cast<const unsigned char*>(bytes->constData()), size_t(bytes->size()));
                pipeline->finish();
            },
            QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
        QPDFObjectHandle dict = stream.getDict();
        // Width, height and colour format describe the raw rows PdfThumbnails compressed, at 3
        // bytes per pixel.
        dict.replaceKey("/Width", QPDFObjectHandle::newInteger(entry.width));
        dict.replaceKey("/Height", QPDFObjectHandle::newInteger(entry.height));
        dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        QPDFPageObjectHelper(pages[i]).getObjectHandle().replaceKey("/Thumb", stream);
    }
}

// XMP metadata that says what the document information says, claiming PDF/A-2b; an empty field
// is left out of both.
void writePdfAMetadata(QPDF& pdf, const PdfDocumentInfo& info, const QDateTime& created) {
    // The same moment stamps the info dictionary, so the XMP and info dates agree.
    const QString stamp = created.toUTC().toString(Qt::ISODate);
    QString fields;
    const auto field = [&fields](const QString& value, const char* open, const char* close) {
        if (!value.isEmpty())
            fields += QLatin1String(open) + value.toHtmlEscaped() + QLatin1String(close) + QLatin1Char('\n');
    };
    field(info.title, "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">", "</rdf:li></rdf:Alt></dc:title>");
    field(info.author, "<dc:creator><rdf:Seq><rdf:li>", "</rdf:li></rdf:Seq></dc:creator>");
    field(info.subject, "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">",
          "</rdf:li></rdf:Alt></dc:description>");
    field(info.keywords, "<pdf:Keywords>", "</pdf:Keywords>");
    field(info.producer, "<pdf:Producer>", "</pdf:Producer>");
    // %1 takes the optional fields and %2 the UTC stamp, which is used for both creation and
    // modification.
    const QString xmp = QStringLiteral(
                            "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                            "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                            "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                            " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
                            " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
                            "<dc:format>application/pdf</dc:format>\n%1"
                            "<xmp:CreatorTool>Kelvora</xmp:CreatorTool>\n"
                            "<xmp:CreateDate>%2</xmp:CreateDate>\n"
                            "<xmp:ModifyDate>%2</xmp:ModifyDate>\n"
                            "<pdfaid:part>2</pdfaid:part>\n"
                            "<pdfaid:conformance>B</pdfaid:conformance>\n"
                            "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>")
                            .arg(fields, stamp);
    auto stream = QPDFObjectHandle::newStream(&pdf, xmp.toUtf8().toStdString());
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    pdf.getRoot().replaceKey("/Metadata", stream);
    // Every annotation is printed with the page (PDF/A asks it of all of them).
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle annots = page.getObjectHandle().getKey("/Annots");
        for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i)
            if (QPDFObjectHandle annot = annots.getArrayItem(i); annot.isDictionary())
                annot.replaceKey("/F", QPDFObjectHandle::newInteger(4));
    }
}

}  // namespace

Status finishPdf(const QString& pagesPath, const QString& outPath, const PdfFinishing& f) {
    // QSaveFile writes to a temporary file and replaces outPath only on commit, so a failure
    // leaves any existing file at outPath untouched.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return Error(CannotOpen, out.errorString()).withPath(outPath);
    try {
        QPDF pdf;
        // Warnings about the input are not printed.
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(pagesPath).constData());
        // The page handles are taken once and shared by every helper, so a page number means the
        // same page in the outline, the links and the thumbnails.
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        writeInfo(pdf, f.info, pdfDate(now));
        // This runs before resolveLinks, which edits the link annotations in place, so the
        // converted ones keep the print flag set here.
        if (f.pdfA)
            writePdfAMetadata(pdf, f.info, now);
        if (f.outline && !f.outline->isEmpty())
            writeOutline(pdf, *f.outline, pages);
        // Files are embedded first because resolveLinks needs their specs to turn attachment marks
        // into file annotations.
        resolveLinks(pdf, pages, f, embedFiles(pdf, f));
        if (f.thumbnails)
            attachThumbnails(pdf, pages, *f.thumbnails);

        QPDFWriter writer(pdf);
        DevicePipeline pipeline(out);
        writer.setOutputPipeline(&pipeline);
        // For PDF/A the object streams of the input are kept as they are; otherwise qpdf generates
        // new ones.
        writer.setObjectStreamMode(f.pdfA ? qpdf_o_preserve : qpdf_o_generate);
        // No encryption is applied for PDF/A, even when a password is given.
        if (!f.pdfA && (!f.userPassword.isEmpty() || !f.ownerPassword.isEmpty())) {
            const std::string user = utf8(f.userPassword);
            // Without an owner password the user's opens with full rights, and an empty owner
            // password would let anyone open the file.
            const std::string owner = utf8(f.ownerPassword.isEmpty() ? f.userPassword : f.ownerPassword);
            // With an owner password every permission is off and printing is denied; without one,
            // everything is allowed. The last argument encrypts the metadata too.
            const bool all = f.ownerPassword.isEmpty();
            writer.setR6EncryptionParameters(user.c_str(), owner.c_str(), all, all, all, all, all, all,
                                             all ? qpdf_r3p_full : qpdf_r3p_none, true);
        }
        // All deferred work runs here: attachment and thumbnail reads and the writes to the save
        // file.
        writer.write();
    } catch (const std::exception& e) {
        out.cancelWriting();
        // If the save file itself reports a resource error, the failure is reported as DiskFull
        // even though it arrived as an exception.
        return Error(out.error() == QFileDevice::ResourceError ? DiskFull : Failed, QString::fromLocal8Bit(e.what()))
            .withPath(outPath);
    }
    // Commit moves the temporary file onto outPath; only at this point is the target replaced.
    if (!out.commit())
        return Error(out.error() == QFileDevice::ResourceError ? DiskFull : Failed, out.errorString())
            .withPath(outPath);
    return {};
}

}  // namespace kv::exchange
