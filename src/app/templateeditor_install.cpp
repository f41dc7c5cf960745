#include "app/templateeditor_install.h"

#include <QPageSize>
#include <QPrinter>
#include <memory>

#include "invoices/print/fakturalayout.h"
#include "reports/printer.h"
#include "reports/templateeditor/szablonedit.h"
#include "reports/vbreport.h"
#include "shared/state.h"

namespace {

// With no printer chosen the editor lays its templates on an A4 page of the
// PDF output, measured only: nothing is printed there, and the printer the
// user chooses later is not touched. The stand-in goes when the measure ends.
class StandInPrinter {
 public:
  StandInPrinter() {
    if (PrinterDC) return;
    PrinterDC = MakeFilePrinter(QString());
    PrinterDC->setPageSize(QPageSize(QPageSize::A4));
    PrinterDC->setPageOrientation(QPageLayout::Portrait);
    made_ = true;
  }
  ~StandInPrinter() {
    if (made_) PrinterDC.reset();
  }
  StandInPrinter(const StandInPrinter&) = delete;
  StandInPrinter& operator=(const StandInPrinter&) = delete;

 private:
  bool made_ = false;
};

}  // namespace

void InstallTemplateEditor() {
  TemplateSampleGeometry = [](const QString& path) -> std::optional<templateeditor::PageGeometry> {
    const StandInPrinter page;
    const std::unique_ptr<VBReport> report = BuildFakturaReport(1, path);
    if (!report) return std::nullopt;
    return templateeditor::PageGeometry{report->PageWidth(), report->MarginTop(), report->MarginLeft(),
                                        report->MarginRight()};
  };
}
