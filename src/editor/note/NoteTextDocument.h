#pragma once
// The rich-text document of a note body, header or footer. Pictures are named, never embedded:
// when the layout asks for a picture the document fetches its data by name through the loader
// it was given; a name that gives no picture shows a visible "missing picture" mark and keeps
// its name, so saving the note again loses nothing.

#include <QByteArray>
#include <QTextDocument>

#include <functional>

namespace kv::editor {

class NoteTextDocument : public QTextDocument {
    Q_OBJECT
public:
    using PictureLoader = std::function<QByteArray(const QString& name)>;
    // Gives a picture named by an "http://" or "https://" address when it is at hand, or starts
    // fetching it and gives a null image: the mark is shown until the fetcher hands the picture
    // over with addResource() and relayouts.
    using RemoteFetcher = std::function<QImage(const QUrl& url)>;

    explicit NoteTextDocument(QObject* parent = nullptr);

    void setPictureLoader(PictureLoader loader) { m_loader = std::move(loader); }
    void setRemoteFetcher(RemoteFetcher fetcher) { m_remote = std::move(fetcher); }
    static bool isRemoteName(const QString& name);

    // The mark drawn in place of a picture whose data is missing.
    static QImage missingPictureMark();
    // The picture name the resource system hands over, back in its stored form.
    static QString pictureNameOf(const QUrl& url);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    PictureLoader m_loader;
    RemoteFetcher m_remote;
};

}  // namespace kv::editor
