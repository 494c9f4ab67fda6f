// Writes the companion readers' seed corpora with the companion's own writers
// (run by hand when a format changes): fuzz_companion_seeds <corpus folder>.
#include <cstdio>
#include <string>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/RefNodes.h"
#include "companion/kernel/AABBTree.h"
#include "fuzz/FuzzTarget.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/storage/CompoundFile.h"

// Everything goes below the folder given: a subfolder for each reader, and a scratch work folder
// for the files the document writes on its own. The document is built up in steps, and each seed
// holds its state at that point, so the order of the blocks matters.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    {
        // The same three arguments as the tree that reads the seed back in its fuzz target.
        aabb::AABBTree tree(2, 0.05, 3);
        for (int i = 0; i < 6; ++i) {
            // Each box is two wide and starts one further on, so neighbours overlap; the heights
            // grow from 1 to 6. Two leaves share each contour index: 0, 0, 1, 1, 2, 2.
            std::vector<double> lo{double(i), 0.0}, hi{i + 2.0, 1.0 + i};
            aabb::ElementRef ref;
            ref.elementIndex = i;
            ref.contourIndex = i / 2;
            tree.InsertParticle(lo, hi, ref);
        }
        const std::string folder = std::string(argv[1]) + "/AabbTree";
        platform::CreateFolders(folder.c_str());
        const std::vector<BYTE> bytes = fuzzing::Stored([&](CArchive& ar) { tree.Serialize(ar); });
        platform::WriteWholeFileAtomic((folder + "/seed-six-leaves").c_str(),
                                       std::string(bytes.begin(), bytes.end()));
    }
    const std::string work = std::string(argv[1]) + "/.scratch";
    platform::CreateFolders((work + "/TempData").c_str());
    // Set before the document exists, so that its clipboard, undo and recovery files land in the
    // scratch folder and not in a user's work folder.
    g_PlumoWorkFolder = work.c_str();
    const std::string root = std::string(argv[1]) + "/ZarnDocument";
    platform::CreateFolders(root.c_str());
    auto put = [&](const char* name, const std::vector<BYTE>& bytes) {
        const std::string path = root + "/" + name;
        platform::WriteWholeFileAtomic(path.c_str(), std::string(bytes.begin(), bytes.end()));
    };
    CPlumoDoc doc;
    // Taken before anything is added, so this seed is the stream of an untouched document.
    put("seed-empty.dat", doc.StreamBytes());

    auto* line = new VCadObject;
    line->SetLine(GLPoint(0, 0), GLPoint(10, 0));
    auto* pair = new VCadContour;
    pair->AddObject(line, false, false);
    doc.m_Drawing.AddContour(pair, false);
    auto* arc = new VCadObject;
    // A quarter circle of radius 5 about the origin; the long number is half of pi.
    arc->SetArc(GLPoint(5, 0), GLPoint(0, 0), GLPoint(0, 5), 1.5707963267948966, true);
    auto* bezier = new VCadObject;
    bezier->SetBezier({GLPoint(0, 10), GLPoint(2, 14), GLPoint(6, 14), GLPoint(8, 10)});
    for (VCadObject* e : {arc, bezier}) {
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        doc.m_Drawing.AddContour(c, false);
    }
    // One group with a link, a photo, an outline and a solid, so that the seed reaches the reading
    // of all of these.
    auto* g = new VCadGroup;
    g->name = "G";
    g->links.emplace_back();
    g->photo = new CPhotoImage;
    // Size and pixel data have to agree: 1 x 1 at 3 bytes a pixel is the three bytes below.
    g->photo->width = g->photo->height = 1;
    g->photo->bytesPerPixel = 3;
    g->photo->pixels = {1, 2, 3};
    g->hasOutline = true;
    g->solidVertices = {GLPoint(0, 0), GLPoint(1, 0), GLPoint(0, 1)};
    // One triangle; the indices point into the three vertices above.
    g->solidIndices = {0, 1, 2};
    doc.m_Drawing.m_Groups.push_back(g);
    // Membership is kept on both sides, so the contour lists the group and the group lists the
    // contour.
    pair->groups.push_back(g);
    g->contours.push_back(pair);
    doc.m_Drawing.FindOrAddLayer("Cut");
    // The same bytes are stored twice, bare and inside a compound file, to give both forms of one
    // drawing.
    const std::vector<BYTE> stream = doc.StreamBytes();
    put("seed-drawing.dat", stream);
    platform::WriteCompoundFile((root + "/seed-drawing.zarn").c_str(), "Contents", stream);

    // The reference-node block as the nodes store it.
    {
        CRefNodes nodes;
        nodes.RebuildIndex();
        for (int i = 1; i <= 12; ++i) nodes.AddNode(GLPoint(i, i % 5), i);
        const std::string folder = std::string(argv[1]) + "/RefNodes";
        platform::CreateFolders(folder.c_str());
        const std::vector<BYTE> bytes = fuzzing::Stored([&](CArchive& ar) { nodes.Serialize(ar); });
        platform::WriteWholeFileAtomic((folder + "/seed-twelve-nodes").c_str(),
                                       std::string(bytes.begin(), bytes.end()));
    }

    // The work folder's files, each after the byte that picks it.
    {
        const std::string folder = std::string(argv[1]) + "/ZarnWorkFiles";
        platform::CreateFolders(folder.c_str());
        // Reads the file the document has just written, stores it with the picking byte in front,
        // then removes it so that none is left in the scratch folder. The byte is added as a char,
        // so a 0 is kept and does not end the text.
        auto keep = [&](const char* name, char pick, const CString& path) {
            std::string bytes;
            platform::ReadWholeFile(path, bytes);
            platform::WriteWholeFileAtomic((folder + "/" + name).c_str(), pick + bytes);
            std::remove(path);
        };
        // Only the line and the arc are selected, so the copy leaves the curve out and the
        // clipboard seed holds two contours.
        for (int i = 0; i < doc.m_Drawing.GetContourCount(); ++i)
            doc.m_Drawing.GetContour(i)->selection = i < 2 ? 1 : 0;
        doc.OnCopy();
        keep("seed-clipboard-two-contours", 0, CPlumoDoc::ClipboardFilePath());
        doc.SaveUndoState();
        keep("seed-undo-drawing", 1, doc.UndoFilePath(0));
        doc.WriteRecoveryFile();
        keep("seed-recovery-drawing", 2, CPlumoDoc::RecoveryFilePath());
    }
    return 0;
}
