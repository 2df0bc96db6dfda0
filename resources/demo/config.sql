-- Demo rows of the configuration database: customers for release-note task lines.
INSERT INTO CustMst ([CustID], [Name], [Status], [DEBAccount], [DebitOrder], [Billable], [ModCode]) VALUES ('1', N'Acme Retail', N'ACTIVE', N'ACM001', N'Y', N'Y', N'');
INSERT INTO CustMst ([CustID], [Name], [Status], [DEBAccount], [DebitOrder], [Billable], [ModCode]) VALUES ('2', N'Bergsig Hardware', N'ACTIVE', N'BER001', N'N', N'Y', N'');
INSERT INTO CustMst ([CustID], [Name], [Status], [DEBAccount], [DebitOrder], [Billable], [ModCode]) VALUES ('3', N'Coastal Pharmacies', N'SUSPENDED', N'COA001', N'N', N'N', N'');
