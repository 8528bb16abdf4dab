// The what's new, associations, ready and finish pages show their templates;
// their branches follow.
#include "wizard/wiz_property_page.h"

void CWizPropertyPage::WhatsNewSetActive() {}
void CWizPropertyPage::AssocSetActive() {}
void CWizPropertyPage::ReadyDataExchange(CDataExchange*) {}
void CWizPropertyPage::ReadySetActive() {}
LRESULT CWizPropertyPage::ReadyInstall() { return 0; }
void CWizPropertyPage::FinishSetActive() {}
void CWizPropertyPage::OnWriteAssocClicked() {}
void CWizPropertyPage::OnCheckAllFormats() {}
void CWizPropertyPage::OnUncheckAllFormats() {}
void CWizPropertyPage::OnImagesOnly() {}
