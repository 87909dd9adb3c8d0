// A PDF file for tests, written out here.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Upright pages, each filled with its colour.
inline std::string SamplePdf(const std::vector<COLORREF>& pages) {
    // Object n of the file is at index n - 1. The catalog is object 1. The page tree is object 2
    // and stays empty until line-up of the pages is known, yet the catalog and the pages can
    // already name it.
    std::vector<std::string> objects = {"<</Type/Catalog/Pages 2 0 R>>", ""};
    std::string kids;
    for (const COLORREF color : pages) {
        std::string drawing;
        for (const int part : {GetRValue(color), GetGValue(color), GetBValue(color)})
            drawing += std::to_string(part / 255.0) + ' ';
        drawing += "rg 0 0 300 400 re f";
        objects.push_back("<</Length " + std::to_string(drawing.size()) + ">>stream\n" + drawing +
                          "\nendstream");
        // The size is read before the push, so it is the number of the stream just added. For the
        // first page that is 3, and the page itself becomes object 4, which `kids` then lists.
        objects.push_back("<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 400]/Contents " +
                          std::to_string(objects.size()) + " 0 R>>");
        kids += std::to_string(objects.size()) + " 0 R ";
    }
    objects[1] = "<</Type/Pages/Count " + std::to_string(pages.size()) + "/Kids[" + kids + "]>>";

    // One more than there are objects, because the table also has entry 0, the head of the free
    // list.
    const std::string size = std::to_string(objects.size() + 1);
    std::string text = "%PDF-1.4\n";
    std::string table = "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string offset = std::to_string(text.size());
        // Ten digits of offset make each entry exactly 20 bytes, as the format demands.
        table += std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
        text += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    return text + table + "trailer<</Size " + size + "/Root 1 0 R>>\nstartxref\n" +
           std::to_string(text.size()) + "\n%%EOF\n";
}
