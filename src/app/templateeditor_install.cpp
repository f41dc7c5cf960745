#include "app/templateeditor_install.h"

#include "invoices/print/fakturalayout.h"
#include "reports/templateeditor/szablonedit.h"
#include "reports/vbreport.h"

void InstallTemplateEditor() {
  TemplateSampleGeometry = [](const QString& path) -> std::optional<templateeditor::PageGeometry> {
    const std::unique_ptr<VBReport> report = BuildFakturaReport(1, path);
    if (!report) return std::nullopt;
    return templateeditor::PageGeometry{report->PageWidth(), report->MarginTop(), report->MarginLeft(),
                                        report->MarginRight()};
  };
}
