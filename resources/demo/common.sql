-- Demo rows of the common database. {{SERVER}}, {{DBUSER}}, {{DBPASSWORD}}, {{COMPANY1}} and
-- {{COMPANY2}} are filled in by the demo set-up (values quoted as literals).
INSERT INTO vcSysSuite ([Suite], [SuiteName], [Active]) VALUES (N'CORVANE', N'Corvane Retail & Accounting', N'Y');
INSERT INTO vcSysSuite ([Suite], [SuiteName], [Active]) VALUES (N'CRVPOS', N'Corvane Point of Sale', N'Y');

INSERT INTO vcModules ([Suite], [ModCode], [ModName], [MonthEnd], [Display], [Swop], [AccessNo], [ParamNo], [EXEName], [TimeOut], [ProcessGL]) VALUES (N'CORVANE', N'STK', N'STOCK CONTROL', N'Y', N'Y', N'Y', '2', '1', N'CRVSTK.EXE', '30', N'Y');
INSERT INTO vcModules ([Suite], [ModCode], [ModName], [MonthEnd], [Display], [Swop], [AccessNo], [ParamNo], [EXEName], [TimeOut], [ProcessGL]) VALUES (N'CORVANE', N'DEB', N'DEBTORS', N'Y', N'Y', N'Y', '1', '0', N'CRVDEB.EXE', '30', N'Y');
INSERT INTO vcModules ([Suite], [ModCode], [ModName], [MonthEnd], [Display], [Swop], [AccessNo], [ParamNo], [EXEName], [TimeOut], [ProcessGL]) VALUES (N'CORVANE', N'GL', N'GENERAL LEDGER', N'Y', N'Y', N'N', '0', '0', N'', '30', N'N');
INSERT INTO vcModules ([Suite], [ModCode], [ModName], [MonthEnd], [Display], [Swop], [AccessNo], [ParamNo], [EXEName], [TimeOut], [ProcessGL]) VALUES (N'CORVANE', N'POS', N'POINT OF SALE', N'N', N'Y', N'Y', '0', '0', N'CRVPOS.EXE', '15', N'Y');
INSERT INTO vcModules ([Suite], [ModCode], [ModName], [MonthEnd], [Display], [Swop], [AccessNo], [ParamNo], [EXEName], [TimeOut], [ProcessGL]) VALUES (N'CRVPOS', N'STK', N'STOCK CONTROL', N'N', N'Y', N'N', '0', '0', N'', '30', N'N');

INSERT INTO vcSysAccess ([Suite], [ModCode], [SortKey], [AccessNo], [AccessName], [DefaultOptions]) VALUES (N'CORVANE', N'STK', N'A010', '1', N'Maintain stock items', N'Y');
INSERT INTO vcSysAccess ([Suite], [ModCode], [SortKey], [AccessNo], [AccessName], [DefaultOptions]) VALUES (N'CORVANE', N'STK', N'A020', '2', N'Adjust stock on hand', N'N');
INSERT INTO vcSysAccess ([Suite], [ModCode], [SortKey], [AccessNo], [AccessName], [DefaultOptions]) VALUES (N'CORVANE', N'DEB', N'A010', '1', N'Maintain debtor accounts', N'Y');

INSERT INTO vcSysParmControl ([Suite], [ParmType], [ModCode], [DispSeq], [ParmNo], [ParmName], [DefaultValue], [FieldType], [RunSQL], [SQLString]) VALUES (N'CORVANE', N'C', N'', N'010', '1', N'Company uses VAT', N'Y', N'C', N'N', N'2#Y - YES#N - NO#');
INSERT INTO vcSysParmControl ([Suite], [ParmType], [ModCode], [DispSeq], [ParmNo], [ParmName], [DefaultValue], [FieldType], [RunSQL], [SQLString]) VALUES (N'CORVANE', N'B', N'', N'010', '1', N'Default warehouse', N'01', N'E', N'N', N'');
INSERT INTO vcSysParmControl ([Suite], [ParmType], [ModCode], [DispSeq], [ParmNo], [ParmName], [DefaultValue], [FieldType], [RunSQL], [SQLString]) VALUES (N'CORVANE', N'M', N'STK', N'010', '1', N'Allow negative stock', N'N', N'C', N'N', N'2#Y - YES#N - NO#');

INSERT INTO vcVersions ([Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]) VALUES (N'CORVANE', N'CRVSTK', N'Stock control', N'15.03.41', N'2024/03/01', N'DEMO');
INSERT INTO vcVersions ([Suite], [PgmName], [Description], [Version], [LastUpd], [LastPCName]) VALUES (N'CORVANE', N'CRVDEB', N'Debtors', N'15.03.40', N'2024/02/20', N'DEMO');

INSERT INTO vcMainMenu ([DispSeq], [MenuCode], [MenuTitle], [PgmName], [ImageIndex], [DisplayName], [DefDBName]) VALUES ('10', N'STK', N'Stock Control', N'CRVSTK.EXE', '3', N'Stock', N'HEAD OFFICE');
INSERT INTO vcMainMenu ([DispSeq], [MenuCode], [MenuTitle], [PgmName], [ImageIndex], [DisplayName], [DefDBName]) VALUES ('20', N'DEB', N'Debtors', N'CRVDEB.EXE', '5', N'Debtors', N'');

INSERT INTO vcSysTxTp ([Suite], [ModCode], [TxTp], [TxTpDesc], [DrCr], [ApplyTax], [AllowDiscount], [AllowGL], [TxTpType], [NumRange]) VALUES (N'CORVANE', N'STK', N'GRN', N'GOODS RECEIVED', N'D', N'Y', N'N', N'Y', N'N', '100000');
INSERT INTO vcSysTxTp ([Suite], [ModCode], [TxTp], [TxTpDesc], [DrCr], [ApplyTax], [AllowDiscount], [AllowGL], [TxTpType], [NumRange]) VALUES (N'CORVANE', N'STK', N'ADJ', N'STOCK ADJUSTMENT', N'C', N'N', N'N', N'Y', N'S', '0');
INSERT INTO vcSysTxTp ([Suite], [ModCode], [TxTp], [TxTpDesc], [DrCr], [ApplyTax], [AllowDiscount], [AllowGL], [TxTpType], [NumRange]) VALUES (N'CORVANE', N'DEB', N'INV', N'INVOICE', N'D', N'Y', N'Y', N'Y', N'X', '200000');

INSERT INTO vcVATFormSections ([SectionCode], [Description], [VATType], [TotalLine]) VALUES (N'OUT', N'Output tax', N'O', N'N');
INSERT INTO vcVATFormSections ([SectionCode], [Description], [VATType], [TotalLine]) VALUES (N'INP', N'Input tax', N'I', N'N');
INSERT INTO vcVATFormSections ([SectionCode], [Description], [VATType], [TotalLine]) VALUES (N'TOT', N'Total VAT payable', N'O', N'Y');
INSERT INTO vcVATForm ([SectionCode], [VATType], [VATBoxNo], [Description], [SectionTotal]) VALUES (N'OUT', N'O', N'1', N'Standard rate supplies', N'TOT');
INSERT INTO vcVATForm ([SectionCode], [VATType], [VATBoxNo], [Description], [SectionTotal]) VALUES (N'INP', N'I', N'14', N'Capital goods', N'TOT');

INSERT INTO vcSysVATCodes ([Suite], [SeqNo], [VATCode], [VATDesc], [VATRate], [Usage], [SARSVATCode], [SARSVATDesc]) VALUES (N'CORVANE', '1', N'S', N'STANDARD RATE', '15', N'1', N'01', N'Standard rated supplies');
INSERT INTO vcSysVATCodes ([Suite], [SeqNo], [VATCode], [VATDesc], [VATRate], [Usage], [SARSVATCode], [SARSVATDesc]) VALUES (N'CORVANE', '2', N'Z', N'ZERO RATED', '0', N'1', N'02', N'Zero rated supplies');
INSERT INTO vcSysVATCodes ([Suite], [SeqNo], [VATCode], [VATDesc], [VATRate], [Usage], [SARSVATCode], [SARSVATDesc]) VALUES (N'CORVANE', '3', N'E', N'EXEMPT', '0', N'3', N'03', N'Exempt supplies');

INSERT INTO [vcLockAppTimers] ([Suite], [PgmName], [Description], [LockTime]) VALUES (N'CORVANE', N'CrvPos', N'Point of sale', '10');
INSERT INTO [vcLockAppTimers] ([Suite], [PgmName], [Description], [LockTime]) VALUES (N'CORVANE', N'CrvStk', N'Stock control', '30');

INSERT INTO vcSvrCategory ([Suite], [SvrCatCode], [SvrCatDesc]) VALUES (N'CORVANE', N'ALL', N'All services');
INSERT INTO vcSvrCategory ([Suite], [SvrCatCode], [SvrCatDesc]) VALUES (N'CORVANE', N'H', N'Head office');
INSERT INTO vcSvrCategory ([Suite], [SvrCatCode], [SvrCatDesc]) VALUES (N'CORVANE', N'B', N'Branches');
INSERT INTO vcSvrCategory ([Suite], [SvrCatCode], [SvrCatDesc]) VALUES (N'CRVPOS', N'ALL', N'All services');

INSERT INTO vcSysCurrencyMst ([Suite], [CCYCode], [CCYName], [CCYFactor], [CCYSymbol], [CCYNumCode]) VALUES (N'CORVANE', N'ZAR', N'SOUTH AFRICAN RAND', N'N', N'R', '710');
INSERT INTO vcSysCurrencyMst ([Suite], [CCYCode], [CCYName], [CCYFactor], [CCYSymbol], [CCYNumCode]) VALUES (N'CORVANE', N'EUR', N'EURO', N'N', N'€', '978');
INSERT INTO vcSysCurrencyMst ([Suite], [CCYCode], [CCYName], [CCYFactor], [CCYSymbol], [CCYNumCode]) VALUES (N'CORVANE', N'USD', N'US DOLLAR', N'N', N'$', '840');

INSERT INTO vcSysCountryMst ([Suite], [NumCode], [Code2], [Code3], [CountryName], [NativeName], [Currency], [PhoneCode]) VALUES (N'CORVANE', '710', N'ZA', N'ZAF', N'SOUTH AFRICA', N'SUID-AFRIKA', N'ZAR', '27');
INSERT INTO vcSysCountryMst ([Suite], [NumCode], [Code2], [Code3], [CountryName], [NativeName], [Currency], [PhoneCode]) VALUES (N'CORVANE', '276', N'DE', N'DEU', N'GERMANY', N'DEUTSCHLAND', N'EUR', '49');

INSERT INTO vcSysLanguageMst ([Suite], [Code1], [Code2], [LanguageName], [NativeName], [AbbrName], [CountryCode], [CultureCode], [CultureName]) VALUES (N'CORVANE', N'en', N'eng', N'English (South Africa)', N'English (South Africa)', N'ENS', N'ZA', N'1C09', N'en-ZA');
INSERT INTO vcSysLanguageMst ([Suite], [Code1], [Code2], [LanguageName], [NativeName], [AbbrName], [CountryCode], [CultureCode], [CultureName]) VALUES (N'CORVANE', N'af', N'afr', N'Afrikaans (South Africa)', N'Afrikaans (Suid-Afrika)', N'AFK', N'ZA', N'0436', N'af-ZA');

INSERT INTO vcSysPaymentMethods ([Suite], [MethodID], [Description]) VALUES (N'CORVANE', N'Cash', N'Cash');
INSERT INTO vcSysPaymentMethods ([Suite], [MethodID], [Description]) VALUES (N'CORVANE', N'Card', N'Credit or debit card');
INSERT INTO vcSysPaymentMethods ([Suite], [MethodID], [Description]) VALUES (N'CORVANE', N'EFT', N'Electronic transfer');

INSERT INTO vcBankMaster ([BankCode], [BankName], [StmtFormat]) VALUES (N'FNB', N'First National Bank', N'FNB-CSV');
INSERT INTO vcBankMaster ([BankCode], [BankName], [StmtFormat]) VALUES (N'ABSA', N'Absa Bank', N'ABSA-FIXED');
INSERT INTO vcBankSTMCats ([BankCode], [CatCode], [SubCatCode], [Description], [DescAfrikaans], [Details]) VALUES (N'FNB', N'FEES', N'', N'Bank fees', N'Bankkoste', N'');
INSERT INTO vcBankSTMCats ([BankCode], [CatCode], [SubCatCode], [Description], [DescAfrikaans], [Details]) VALUES (N'FNB', N'FEES', N'SERVICE', N'Service fees', N'Diensfooie', N'');
INSERT INTO vcBankSTMSource ([BankCode], [SourceCode], [Description], [Details]) VALUES (N'FNB', N'ONLINE', N'Online banking', N'');
INSERT INTO vcBankSTMTxTp ([BankCode], [CatCode], [SubCatCode], [Description], [SourceCode], [StmTranType], [StmTranRef]) VALUES (N'FNB', N'FEES', N'SERVICE', N'Service fees', N'ONLINE', N'FEE', N'#MONTHLY FEE');
INSERT INTO vcBankSTMTemplHdr ([BankCode], [StmtFormat], [FldNo], [FldName], [FldStart], [FldEnd], [FldLen], [Description], [Comments]) VALUES (N'ABSA', N'ABSA-FIXED', '1', N'Date', '1', '8', '8', N'Transaction date', N'yyyyMMdd');
INSERT INTO vcBankSTMTemplHdr ([BankCode], [StmtFormat], [FldNo], [FldName], [FldStart], [FldEnd], [FldLen], [Description], [Comments]) VALUES (N'ABSA', N'ABSA-FIXED', '2', N'Amount', '9', '23', '15', N'Amount in cents', N'');

INSERT INTO vcCSVTemplateCodes ([TemplateCode], [TemplateName], [LinkedTable]) VALUES (N'TXTYPES', N'Transaction types', N'SYSTxTp');
INSERT INTO vcCSVTemplateFields ([TemplateCode], [SeqNo], [ColDesc], [ColName]) VALUES (N'TXTYPES', '1', N'Module', N'ModCode');
INSERT INTO vcCSVTemplateFields ([TemplateCode], [SeqNo], [ColDesc], [ColName]) VALUES (N'TXTYPES', '2', N'Type', N'TxTp');

INSERT INTO vcDelMthdHdr ([DelMthd], [DelMthdDesc], [PaidTaken]) VALUES (N'COLL', N'Customer collects', N'Y');
INSERT INTO vcDelMthdHdr ([DelMthd], [DelMthdDesc], [PaidTaken]) VALUES (N'DELV', N'Delivery', N'N');
INSERT INTO vcDelMthdDet ([DelMthd], [DelMthdSub], [Description]) VALUES (N'DELV', N'LOC', N'Local delivery');
INSERT INTO vcDelMthdDet ([DelMthd], [DelMthdSub], [Description]) VALUES (N'DELV', N'CNTR', N'Courier');

INSERT INTO vcSettings ([Suite], [SvrCatCode], [DisplaySeq], [DisplayName], [DBType], [DefCO], [DefBranch], [DefHQBranch], [DBHost], [DBDBase], [DBUser], [DBPswd], [DBConnector], [DBLocal], [DBOnAzure]) VALUES (N'CORVANE', N'ALL', '1', N'HEAD OFFICE', N'H', N'CRV', N'HQ', N'HQ', {{SERVER}}, {{COMPANY1}}, {{DBUSER}}, {{DBPASSWORD}}, N'SQLOLEDB.1', N'Y', N'N');
INSERT INTO vcSettings ([Suite], [SvrCatCode], [DisplaySeq], [DisplayName], [DBType], [DefCO], [DefBranch], [DefHQBranch], [DBHost], [DBDBase], [DBUser], [DBPswd], [DBConnector], [DBLocal], [DBOnAzure]) VALUES (N'CORVANE', N'B', '2', N'BRANCH ONE', N'B', N'CRV', N'BR1', N'HQ', {{SERVER}}, {{COMPANY2}}, {{DBUSER}}, {{DBPASSWORD}}, N'SQLOLEDB.1', N'Y', N'N');

INSERT INTO vcServices ([Suite], [SvrCatCode], [SvrName], [SvrType], [DefCO], [DefBranch], [RunInterval0], [RunInterval1], [RunInterval2], [RunInterval3], [RunInterval4], [LocDBHost], [LocDBDBase], [LocDBConnector], [RemDBHost], [RemDBDBase], [RemDBConnector], [AutoStart], [SvrLocation], [SvrEXEName], [AppType], [AppID], [AppName], [AppActive], [FTPPort]) VALUES (N'CORVANE', N'H', N'STOCKSYNC', N'H', N'CRV', N'', '300', '0', '300', '300', '300', {{SERVER}}, {{COMPANY1}}, N'SQLOLEDB.1', {{SERVER}}, {{COMPANY2}}, N'SQLOLEDB.1', N'Y', N'C:\Corvane\Services\', N'CRVSYNC.EXE', N'WC', '1001', N'Web shop', N'Y', '21');

INSERT INTO vcUpgradeSettings ([UpdCode], [FTPHost], [FTPPort], [FTPUser], [FTPPswd], [FTPPath], [DownloadPath], [TempEXEPath], [OldEXEPath]) VALUES (N'NETWORK', N'\\fileserver\corvane', '0', N'', N'', N'\\fileserver\corvane\upgrades', N'*.cab', N'C:\Corvane\Sync\', N'Archive');
INSERT INTO vcUpgrade_Settings ([KeyType], [Host], [User], [Pswd], [Port], [TargetFolder], [MainExeFolder], [DBUpgradeFolder], [ServicesFolder]) VALUES (N'DOWNLOAD-LOCAL', N'\\fileserver\corvane', N'', N'', '0', N'Upgrades', N'Programs', N'Database', N'Services');

INSERT INTO vcControl ([Suite], [Code], [Details], [DBConnector], [DBUser], [DBPswd], [DBOnAzure]) VALUES (N'CORVANE', N'CLOUDSVR', {{SERVER}}, N'SQLOLEDB.1', {{DBUSER}}, {{DBPASSWORD}}, N'N');
INSERT INTO vcControl ([Suite], [Code], [Details], [DBConnector], [DBUser], [DBPswd], [DBOnAzure]) VALUES (N'CORVANE', N'BACKUP', N'Nightly at 22:00', N'SQLOLEDB.1', {{DBUSER}}, N'', N'N');

INSERT INTO vcSysLogs ([LogCode], [LogField], [LogIndicator], [SvrCatCode]) VALUES (N'CASHIER1', N'PRICE', N'0', N'H');

INSERT INTO vcSysSQLDrivers ([SQLDriver], [Description]) VALUES (N'SQLOLEDB.1', N'Microsoft OLE DB Provider for SQL Server');
INSERT INTO vcSysSQLDrivers ([SQLDriver], [Description]) VALUES (N'MSOLEDBSQL', N'Microsoft OLE DB Driver for SQL Server');
INSERT INTO vcSysSQLDrivers ([SQLDriver], [Description]) VALUES (N'MySQL', N'MySQL ODBC driver');

INSERT INTO vcErrorMessages ([Suite], [ErrorNo], [ErrorType], [ModCode], [Message], [Comment]) VALUES (N'CORVANE', '1001', N'E', N'STK', N'Stock item not found.', N'Check the item code and the warehouse.');

INSERT INTO vcSysReports ([Suite], [RepName], [Description], [Template], [SQL01]) VALUES (N'CORVANE', N'WYN290A', N'Release Grouped by Customer', N'', N'SELECT * FROM #tmp_VWYN290_');
INSERT INTO vcSysReports ([Suite], [RepName], [Description], [Template], [SQL01]) VALUES (N'CORVANE', N'WYN290B', N'Full Release Summary', N'', N'SELECT * FROM #tmp_VWYN290_');
INSERT INTO vcSysReports ([Suite], [RepName], [Description], [Template], [SQL01]) VALUES (N'CORVANE', N'WYN290C', N'Customer List (Multiple Releases)', N'', N'SELECT * FROM #tmp_VWYN290_');

INSERT INTO vcAutoReports ([Suite], [RepName], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [FieldName01], [FieldType01]) VALUES (N'CORVANE', N'WYN290B', N'2024/03/01', N'08:00:00', N'ADMIN', N'DEMO', N'Release from', N'N');

INSERT INTO vcCompany ([CO], [COName], [CODBDBase]) VALUES (N'CRV', N'Corvane Demo Company', {{COMPANY1}});
INSERT INTO vcBranch ([CO], [Branch], [BRName]) VALUES (N'CRV', N'HQ', N'Head office');
INSERT INTO vcBranch ([CO], [Branch], [BRName]) VALUES (N'CRV', N'BR1', N'Branch one');
INSERT INTO vcSysDevices ([DeviceCode], [DeviceName]) VALUES (N'SCALE01', N'Counter scale');
