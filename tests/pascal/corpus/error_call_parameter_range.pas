program ErrorCallParameterRange;
{ A value outside a parameter's range stops the run at the call. }
type
  TDigit = 0..9;
var
  n: integer;

procedure Say(d: TDigit);
begin
  writeln('digit ', d);
end;

begin
  for n := 7 to 12 do
    Say(n);
end.
