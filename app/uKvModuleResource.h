/*
 * Declares the owner of both lists and the index names for their pictures. The lists are created
 * with the module and handed out by reference, so a reference must not outlive it.
 */
#pragma once
// The two shared image lists that tool bars, menus, lists and report windows bind to.
#include <QObject>
#include <memory>

namespace forms {
// A forward declaration is enough for the unique_ptr members because the destructor is defined in
// the source file, where the type is complete.
class ImageList;
}

class TKvResourceModule : public QObject {
    Q_OBJECT
public:
    // Indexes of ImageList (20 x 20) that windows name.
    enum Image {
        // The values are row numbers of the picture table. Index 3 has a picture but no name here,
        // and imageCount must stay one above the last index because it sizes the table.
        imgExit = 0, imgPrint = 1, imgFillTransparent = 2, imgFillWhite = 4, imgFillBlack = 5,
        imgCancel = 6, imgOk = 7, imgZoomIn = 8, imgZoomOut = 9, imgZoomRect = 10, imgZoomAll = 11,
        imgZoomPrev = 12, imgDefault = 13, imgPanning = 14, imgMeasure = 15, imgAerial = 16,
        imgRefresh = 17, imgSettings = 18, imgPersInfo = 19, imgNewObject = 20, imgAddContour = 21,
        imgDeleteContour = 22, imgOfficeDocument = 23, imgPrintSetup = 24, imgViewObject = 25,
        imgFind = 26, imgPageWidth = 27, imgFullPage = 28, imgMove = 29, imgEdit = 30, imgSave = 31,
        imgOpen = 32, imgMapReport = 33, imgLocate = 34, imgDelete = 35, imgCommit = 36,
        imgRollBack = 37, imgHelp = 38, imgSpreadsheet = 39, imageCount = 40
    };
    // Indexes of ilSmall (16 x 16).
    enum SmallImage {
        smlLot = 0, smlContour = 1, smlPointAdd = 2, smlPointDelete = 3, smlPointEdit = 4,
        smlPaste = 5, smlCopy = 6, smlAddress = 7, smlBlock = 8, smlPoint = 9, smlFolder = 10,
        smlCommit = 11, smlRollBack = 12, smallImageCount = 13
    };

    explicit TKvResourceModule(QObject* parent = nullptr);
    ~TKvResourceModule() override;

    forms::ImageList& ImageList() { return *m_imageList; }
    forms::ImageList& ilSmall() { return *m_ilSmall; }

private:
    std::unique_ptr<forms::ImageList> m_imageList;
    std::unique_ptr<forms::ImageList> m_ilSmall;
};

extern TKvResourceModule* KvResourceModule;
